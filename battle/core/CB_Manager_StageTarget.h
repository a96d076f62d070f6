#pragma once
// The stage's live targets: the win and lose conditions, the extra targets that count as stars and
// the clear targets that must all hold for the stage to count as cleared. Each target is built from
// its own copy of the stage row's parameter object; the saved form is those objects with their
// counters written in.
#include <memory>
#include <string>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "battle/core/targets/IStageTarget.h"
#include "core/cson/CSON.h"
#include "engine/base/Ref.h"

class CB_Manager::CB_Manager_StageTarget {
 public:
  using TargetList = std::vector<std::shared_ptr<IStageTarget>>;
  using ParamList = std::vector<std::shared_ptr<CSON>>;

  struct State {
    ParamList targets;
    ParamList lose;
    ParamList win;
    ParamList clear;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(State, targets).Number(1), CLIENT_FIELD(State, lose).Number(2),
                        CLIENT_FIELD(State, win).Number(3), CLIENT_FIELD(State, clear).Number(4)};
    }
  };

  explicit CB_Manager_StageTarget(CB_Manager* manager) : manager(manager) {}
  virtual ~CB_Manager_StageTarget() = default;

  // Rebuilds the four lists from copies of the objects; an object without a known key is skipped.
  void SetTarget(const ParamList& win, const ParamList& lose, const ParamList& extraTargets,
                 const ParamList& clearTargets);
  // Clear, extra, lose, then win targets, each list front to back.
  void GameStart();
  virtual State GetCurrentState();
  virtual void ResumeState(const State& state);

  // Checks a stage row's lists before a battle is set up from them: false, with one error line
  // naming the row, when an object of the win list holds no known target key; such an object in
  // the other lists is skipped with a warning.
  static bool CheckTargets(const std::string& rowName, const ParamList& win, const ParamList& lose,
                           const ParamList& extraTargets, const ParamList& clearTargets);
  // Checks a saved state before it is resumed: false, with one error line naming the row, when a
  // saved win object holds no known key or a saved object lacks a counter its target saves.
  static bool CheckState(const std::string& rowName, const State& state);

  engine::Ref<CB_Manager> manager;
  TargetList ExtraTargets;
  TargetList Win;
  TargetList Lose;
  TargetList ClearTargets;
};
