/*
 * Plays a unit's turn by letting a decision graph choose what it does. BindGraph attaches the
 * runner and puts this view into the graph's variable; GraphTurn later stores the turn, sends the
 * start event and waits frame by frame while WaitActionEnd is true. Meanwhile the graph calls back
 * into the view, through FSM_TraceTarget to move and FSM_ActionEnd to finish. The finish goes
 * through the battle queue, so the waiting turn resumes after the animations queued before it.
 */
#include "battle/views/ai/CB_UnitView_AI_FSMBase.h"

#include "battle/core/CB_BattleClock.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/core/CB_Camera.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/fsm/FsmRunner.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "core/device/CPlayerSetting.h"

namespace {

// An iteration budget from the field's point count per move distance; a zero move distance makes
// the quotient infinite, which converts to the lowest integer.
int32_t Budget(int32_t points, float moveDistance) {
  const float q = static_cast<float>(points) / moveDistance;
  // Converting a float outside the integer range is undefined in C++, so such values and NaN (0
  // points over a distance of 0) are caught first. In the plain case 1000 points over a distance
  // of 4 give 250.
  if (!(q == q) || q >= 2147483648.0f || q < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(q);
}

}  // namespace

// Tries up to three ways to find an end point: a direct free point when the move passes through
// everything, a short path search, then a wider one that ignores blocking by the unit's own team.
// NoSpLeft also stands for an unavailable unit, a missing move action or a missing target. The
// callback is held in the coroutine's frame, so it can still be called after the waits.
engine::IEnumerator CB_UnitView_AI_FSMBase::FSM_TraceTarget(UnitPtr target,
                                                            std::function<void(FSM_TraceTargetResult)> callback) {
  using R = FSM_TraceTargetResult;
  auto report = [&callback](R r) {
    if (callback) callback(r);
  };
  UnitPtr self = unitObject();
  auto move = MoveAction();
  if (!CheckUnitObjectAvailablity(self)) {
    report(R::NoSpLeft);
    co_return;
  }
  // A unit without these statuses counts as having made 0 of 1 moves, so it may move once.
  if (self->GetStatusInt("MoveCount", 0) >= self->GetStatusInt("MaxMoveCount", 1)) {
    report(R::NoMoveCount);
    co_return;
  }
  if (!move || !CheckSP(self, {move}) || !target) {
    report(R::NoSpLeft);
    co_return;
  }
  auto moveClass = CB_Action::Get(move);
  auto field = CB_AIBattleField::OfCurrentBattle();
  if (!moveClass || !field) {
    report(R::PathNotFound);
    co_return;
  }
  const float moveDistance = self->GetStatusGridUnit("MoveDistance").unit;
  auto area = AreaOf(move);
  const auto [passBlock, passing] = MoveModeOf(area->moveBlock);
  // The unit is captured by reference, so a node built after the searches starts from the unit as
  // fetched again then, not from an earlier handle.
  auto makeNode = [&](CGridVector to) {
    auto node = CB_ActionNode::Build(move, self.get(), EWeaponQuality::NORMAL, true);
    node->m_posUnitStart = self->m_position;
    node->m_posUnitEnd = to;
    node->m_actionPosition = to;
    return node;
  };
  std::shared_ptr<CB_ActionNode> node;

  // A move that passes through everything goes straight to a free point near the target.
  if (area->moveBlock == EMoveBlock::NONE) {
    std::vector<CGridVector> points;
    field->FreePoints(target->m_position, CGridUnit(self->unitData ? self->unitData->m_radius : self->m_radius.unit),
                      CGridUnit(moveDistance), points);
    std::vector<CGridVector> candidates;
    for (CGridVector p : points)
      if ((p - self->m_position).sqrMagnitudeFloat() <= moveDistance * moveDistance) candidates.push_back(p);
    // Nearest to the target comes first, and equal distances are settled by the shorter way for
    // the unit: of two points 2 away from the target, one 3 and one 5 from the unit, the first
    // wins. The stable sort keeps the field's order for full ties.
    std::stable_sort(candidates.begin(), candidates.end(), [&](CGridVector a, CGridVector b) {
      const float ta = (a - target->m_position).sqrMagnitudeFloat(), tb = (b - target->m_position).sqrMagnitudeFloat();
      if (ta != tb) return ta < tb;
      return (a - self->m_position).sqrMagnitudeFloat() < (b - self->m_position).sqrMagnitudeFloat();
    });
    for (CGridVector p : candidates) {
      auto n = makeNode(p);
      // The first point the action accepts is taken, and a node set here makes both path searches
      // unnecessary.
      if (moveClass->Valid(self, n)) {
        node = n;
        break;
      }
    }
  }

  std::optional<CGridVector> destination;
  if (!node) {
    const int32_t points = field->AllPointCount();
    auto result = std::make_shared<GetTraceTargetTargetResult>();
    // The first search is the cheap one: depth 4 and half the budget, with teammates still
    // blocking. Its front point is used as the destination without further tests here.
    CB_VIEW_RUN(GetTraceTargetPath(target, result, CGridUnit(1.0f), 4, nullptr, Budget(points, moveDistance) / 2, false));
    if (result->Succeed && result->Path && !result->Path->empty()) destination = result->Path->front();
    if (!destination) {
      // Cleared so that a path left by the first search cannot be mistaken for one from the
      // second.
      result->Clear();
      CB_VIEW_RUN(GetTraceTargetPath(target, result, CGridUnit(1.0f), 0, nullptr, Budget(points, moveDistance), true));
      self = unitObject();
      // Success is not asked for here: a path that falls short of the target still shows which way
      // to go.
      if (self && result->Path && !result->Path->empty()) {
        const auto& path = *result->Path;
        // The aim is the first point after the start of the path that lies beyond one move, or the
        // last point if none does. With a move distance of 4 and points 3, 6 and 9 away, it is the
        // one at 6.
        CGridVector aim = path.back();
        for (size_t i = 1; i < path.size(); ++i)
          if (CGridVector::Distance(path[i], self->m_position).unit > moveDistance) {
            aim = path[i];
            break;
          }
        std::vector<CGridVector> around;
        // Since the aim can be out of reach, free points are sought around it with 1.5 times the
        // move distance and then cut to those within one move of the unit: 6 around the aim and 4
        // around the unit for a distance of 4.
        field->FreePoints(aim, self->m_radius, CGridUnit(1.5f * moveDistance), around);
        std::vector<CGridVector> kept;
        for (CGridVector p : around)
          if ((p - self->m_position).sqrMagnitudeFloat() <= moveDistance * moveDistance) kept.push_back(p);
        std::stable_sort(kept.begin(), kept.end(), [&](CGridVector a, CGridVector b) {
          return (a - aim).sqrMagnitudeFloat() < (b - aim).sqrMagnitudeFloat();
        });
        // The search passed over teammates, so its path proves neither a free spot nor a clear
        // way. The point closest to the aim that passes both tests becomes the destination.
        for (CGridVector p : kept)
          if (!field->IsOccupied(self->m_id, p, self->m_radius, false) &&
              !field->AnyCrossLine(self->m_id, self->m_position, p, passBlock, passing)) {
            destination = p;
            break;
          }
      }
    }
  }
  // The searches can span frames, during which the unit may have gone, so it is fetched again
  // before use.
  self = unitObject();
  if (!self) {
    report(R::PathNotFound);
    co_return;
  }
  // A step of 1 unit or less is not worth a move and ends as PathNotFound.
  if (destination && !node && CGridVector::Distance(*destination, self->m_position).unit > 1.0f)
    node = makeNode(*destination);
  if (node && moveClass->Valid(self, node)) {
    // The move is played to its end before the outcome is reported, so the graph does not pick its
    // next step while the unit is still moving.
    CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
    report(R::Succeed);
    co_return;
  }
  report(R::PathNotFound);
}


void CB_UnitView_AI_FSMBase::BindGraph(const CSON::ElementPtr& graph, const std::string& defaultGraph) {
  std::string graphId = defaultGraph;
  // An asset id is preferred to a plain text, and an element that yields neither, or an empty
  // name, falls back to the default graph.
  if (graph) graphId = graph->GetAssetId().value_or(graph->String().value_or(defaultGraph));
  if (graphId.empty()) graphId = defaultGraph;
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(graphId);
  // The runner is attached before the template is checked. If the graph is missing, the runner
  // stays without one, and GraphTurn skips the turn once its wait for an awake graph runs out.
  auto* runner = gameObject()->AddComponent<engine::FsmRunner>();
  FSM = runner;
  if (!tpl) {
    engine::Debug::LogError("No decision graph \"" + graphId + "\" for unit " + std::to_string(m_id));
    return;
  }
  if (runner->SetTemplate(tpl)) runner->SetObjectVariable(FSM_VAR_UNITVIEW, this);
}

void CB_UnitView_AI_FSMBase::ShowEnemyMoving(bool animated) {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  UnitPtr unit = unitObject();
  if (ui && ui->enemyMovingPanel && unit) ui->enemyMovingPanel->Show(unit->m_team != EB_Team::Player1, animated);
}

engine::IEnumerator CB_UnitView_AI_FSMBase::PreTurnStart(TurnPtr turnData) {
  engine::Ref<CB_UnitView_AI_FSMBase> self(this);
  // The view is passed as a parameter, not captured: a coroutine copies its parameters into its
  // frame, while captures would die with the temporary lambda before the queue runs it. The
  // reference is tested because the view may be destroyed by then.
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_FSMBase> v) -> engine::IEnumerator {
    if (v) v->ShowEnemyMoving(true);
    co_return;
  }(self));
  CB_VIEW_RUN(CB_UnitView_AI_General::OnUnitTurnStart(turnData));
}


engine::IEnumerator CB_UnitView_AI_FSMBase::Skip(TurnPtr turnData) {
  UnitPtr unit = unitObject();
  auto row = ActionId_Skip.empty() ? nullptr : CDatabase::Action().GetData(ActionId_Skip);
  // Without a unit or a skip action nothing is performed and the turn simply goes on to its end.
  if (!unit || !row) co_return;
  auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, false);
  CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
}

engine::IEnumerator CB_UnitView_AI_FSMBase::GraphTurn(TurnPtr turnData, float minRealSeconds) {
  engine::Ref<CB_UnitView_AI_FSMBase> self(this);
  // The flag is lowered here and raised by a queued step, so the wait below lasts until everything
  // queued earlier has played.
  canProceed = false;
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_FSMBase> v) -> engine::IEnumerator {
    if (v) v->canProceed = true;
    co_return;
  }(self));
  while (self && !canProceed) co_yield nullptr;
  if (!self) co_return;
  // These three are set before the event is sent, because the graph may act and even end its
  // action while handling it; its moves and the skip use the stored turn.
  this->turnData = turnData;
  WaitActionEnd = true;
  DecisionEnded = false;
  const float decisionStart = engine::Time::realtimeSinceStartup();
  const int32_t speed = CPlayerSetting::GameSetting::GameSpeed();
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_FSMBase> v, int32_t speed) -> engine::IEnumerator {
    if (!v) co_return;
    if (speed <= 3)
      if (CB_Camera* camera = CB_Camera::Instance())
        CB_VIEW_RUN(camera->FocusCenterPointCoroutine(v->transform()->position(), 6.0f, 0.1f));
    // The camera movement takes time, so the view is tested again before it is used.
    if (!v) co_return;
    v->ShowEnemyMoving(true);
    if (CBFI_HUD* h = v->hud()) h->ShowLocator(true);
  }(self, speed));
  CB_Coroutine_Utility::Next([](int32_t speed) -> engine::IEnumerator {
    if (speed > 2) co_return;
    // 0.45 s of the level's game time, counted frame by frame so the wait always ends.
    for (float waited = 0.0f; waited < 0.45f; waited += engine::Time::deltaTime()) co_yield nullptr;
  }(speed));

  UnitPtr unit = unitObject();
  // A unit without the status "Active" counts as active here, so just an explicit "Inactive" leads
  // to the skip.
  if (!unit || unit->GetStatusString("Active", "Active") == "Inactive") {
    CB_VIEW_RUN(Skip(turnData));
    co_return;
  }
  // Both bounds count the battle's frames, so a slow machine cuts a stuck graph where a quick one does.
  int32_t awakeFrames = 0;
  bool sent = false;
  int32_t waitedFrames = 0;
  while (self && WaitActionEnd) {
    engine::FsmRunner* runner = FSM.Get();
    if (!sent) {
      if (runner && runner->HasGraph() && runner->IsActive()) {
        runner->SendEvent(FSM_EVENT_ON_ACTION);
        CB_Coroutine_Utility::ActionNumber += 1;
        CB_Coroutine_Utility::ActionPhase = CB_Coroutine_Utility::EActionPhase::ACTION;
        CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 2);
        // The event goes out once per turn. Jumping back to the loop's test without a yield keeps
        // this pass from counting as a waited frame.
        sent = true;
        continue;
      }
      engine::Debug::Log("Wait FSM awake: " + (unit->unitData ? unit->unitData->m_id : std::string()) + " " +
                         std::to_string(m_id));
      if (++awakeFrames > CB_BattleClock::Frames(kMaxAwakeWaitSeconds)) {
        CB_VIEW_RUN(Skip(turnData));
        co_return;
      }
    } else if (!DecisionEnded && waitedFrames >= CB_BattleClock::Frames(kMaxDecisionSeconds)) {
      // A graph that never reaches its action end must not hold the battle.
      engine::Debug::LogWarning("The decision graph of unit " + std::to_string(m_id) +
                                " did not end its action within " + std::to_string(kMaxDecisionSeconds) +
                                " s; the turn ends");
      // Breaking out, rather than returning, lets the code after the loop hide the locator and the
      // banner for a turn that was cut short too.
      WaitActionEnd = false;
      break;
    }
    co_yield nullptr;
    // Only the decision is bounded: the frames its queued work plays after the action end are not counted.
    if (!DecisionEnded) ++waitedFrames;
  }
  if (!self) co_return;
  if (CBFI_HUD* h = hud()) h->ShowLocator(false);
  if (CBUI_Manager* ui = CBUI_Manager::Instance(); ui && ui->enemyMovingPanel) ui->enemyMovingPanel->Show(false, true);
  if (CPlayerSetting::GameSetting::GameSpeed() <= 2) co_yield engine::WaitForSeconds(0.4f);
  // A turn lasts at least this much real time from the start of its decision.
  while (self && engine::Time::realtimeSinceStartup() - decisionStart < minRealSeconds) co_yield nullptr;
}

void CB_UnitView_AI_FSMBase::FSM_ActionEnd() {
  // Set before the coroutine starts, so the time a skip takes to play no longer counts against the
  // decision limit.
  DecisionEnded = true;
  StartCoroutine(ActionEndTask());
}

engine::IEnumerator CB_UnitView_AI_FSMBase::ActionEndTask() {
  engine::Ref<CB_UnitView_AI_FSMBase> self(this);
  UnitPtr unit = unitObject();
  // The skip is for a unit that neither acted nor moved: 0 + 0 leads to it, while a single move
  // already rules it out.
  if (unit && unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) < 1) {
    auto row = ActionId_Skip.empty() ? nullptr : CDatabase::Action().GetData(ActionId_Skip);
    // Spending the last points is allowed: 3 SP against a cost of 3 leaves 0 and passes.
    if (row && unit->GetStatusInt("SP", 0) - SPCost(unit, row) >= 0) {
      auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, true);
      node->m_posUnitStart = unit->m_position;
      node->m_posUnitEnd = unit->m_position;
      auto cls = CB_Action::Get(row);
      if (cls && cls->Valid(unit, node)) CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
    }
  }
  if (!self) co_return;
  CB_Coroutine_Utility::ActionNumber += 1;
  CB_Coroutine_Utility::ActionPhase = CB_Coroutine_Utility::EActionPhase::ACTION;
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  // Lowering the flag directly would let GraphTurn go on while the turn's animations still play;
  // as a queued step it takes effect after them.
  CB_Coroutine_Utility::Next([](engine::Ref<CB_UnitView_AI_FSMBase> v) -> engine::IEnumerator {
    if (v) v->WaitActionEnd = false;
    co_return;
  }(self));
}

