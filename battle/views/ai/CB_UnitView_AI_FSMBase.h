#pragma once
// The base of the AI views whose decisions come from a decision graph: the turn the graph's
// actions act in, the graph variable through which the actions find their view, and the step that
// moves the unit one move toward a target.
#include <cstdint>
#include <functional>
#include <string>

#include "core/cson/CSON.h"

#include "battle/views/ai/CB_UnitView_AI_General.h"

namespace engine {
class FsmRunner;
}

class CB_UnitView_AI_FSMBase : public CB_UnitView_AI_General {
 public:
  static constexpr const char* FSM_VAR_UNITVIEW = "UnitView";
  enum class FSM_TraceTargetResult : int32_t { Succeed = 0, PathNotFound = 1, NoMoveCount = 2, NoSpLeft = 3 };

  static constexpr const char* FSM_EVENT_ON_ACTION = "ON_ACTION";
  // Set in the unit's status once an AI view has set the unit up, so that a view made again for
  // a resumed battle (the status comes back with the battle) does not add the extra drops or
  // merge the configuration a second time.
  static constexpr const char* kSetUpKey = "_AIViewSetUp";
  // A graph that has not ended the action after this much time of the battle's clock (counted in
  // its frames, CB_BattleClock) ends it.
  static constexpr float kMaxDecisionSeconds = 10.0f;
  // A graph whose object never becomes active is given up after this much of the battle's clock.
  static constexpr float kMaxAwakeWaitSeconds = 30.0f;

  TurnPtr turnData;
  // True while the graph decides the current turn; cleared through the battle queue.
  bool WaitActionEnd = true;
  // Set once the graph has reached its action end: what the turn queued then plays out unbounded
  // here (each step bounds its own waits), so a turn never ends before what it queued.
  bool DecisionEnded = false;
  // Set when the animations queued before the turn have played.
  bool canProceed = false;
  engine::Ref<engine::FsmRunner> FSM;

  // Called by the graph's end action: skips when the unit did nothing, then ends the turn once
  // the queue has played what the turn queued.
  void FSM_ActionEnd();

  // Moves the unit one move toward the target; the callback hears the outcome once, after the move
  // has been performed or at once when nothing can be done.
  engine::IEnumerator FSM_TraceTarget(UnitPtr target, std::function<void(FSM_TraceTargetResult)> callback);

 protected:
  // The runner of the unit's decision graph: the graph the element names (an asset id or a
  // text), else the default; its variable "UnitView" holds this view.
  void BindGraph(const CSON::ElementPtr& graph, const std::string& defaultGraph);
  // Queues the enemy-moving banner, then runs the AI base's turn start.
  engine::IEnumerator PreTurnStart(TurnPtr turnData);
  // The turn the graph decides: after the queued animations, "ON_ACTION" goes to the graph and
  // the turn waits for its end (at most kMaxDecisionSeconds of game time), then hides the banner
  // and paces the battle; it lasts at least minRealSeconds of real time from its decision.
  engine::IEnumerator GraphTurn(TurnPtr turnData, float minRealSeconds);
  void ShowEnemyMoving(bool animated);
  engine::IEnumerator Skip(TurnPtr turnData);

 private:
  engine::IEnumerator ActionEndTask();
};

CLIENT_ENUM(CB_UnitView_AI_FSMBase::FSM_TraceTargetResult, Succeed, PathNotFound, NoMoveCount, NoSpLeft);
