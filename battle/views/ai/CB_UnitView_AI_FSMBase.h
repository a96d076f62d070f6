#pragma once
// The base of the AI views whose decisions come from a decision graph: the turn the graph's
// actions act in, the graph variable through which the actions find their view, and the step that
// moves the unit one move toward a target.
#include <cstdint>
#include <functional>

#include "battle/views/ai/CB_UnitView_AI_General.h"

class CB_UnitView_AI_FSMBase : public CB_UnitView_AI_General {
 public:
  static constexpr const char* FSM_VAR_UNITVIEW = "UnitView";
  enum class FSM_TraceTargetResult : int32_t { Succeed = 0, PathNotFound = 1, NoMoveCount = 2, NoSpLeft = 3 };

  TurnPtr turnData;

  // Moves the unit one move toward the target; the callback hears the outcome once, after the move
  // has been performed or at once when nothing can be done.
  engine::IEnumerator FSM_TraceTarget(UnitPtr target, std::function<void(FSM_TraceTargetResult)> callback);
};

CLIENT_ENUM(CB_UnitView_AI_FSMBase::FSM_TraceTargetResult, Succeed, PathNotFound, NoMoveCount, NoSpLeft);
