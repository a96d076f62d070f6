/*
 * Turns the attaching of a buff into one immediate action of its owner. OnAttach reads the
 * triggering node from the parameters, picks an action row, builds a fresh node from it and lets
 * Place aim that node. The action then processes and validates the node; an invalid one goes to
 * TryFallbacks, which aims the same node again and again until an attempt passes or the choices
 * run out. Placement reads the triggering node from actionNode_, so that field has to be set
 * before Place runs. A node that passes is started through the owner's view, and the buff detaches
 * whatever the outcome.
 */
#include "battle/buffs/actions/CB_Buff_DoAction.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Utility.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/loop/Time.h"

namespace {

using UnitPtr = CB_Buff::UnitPtr;
using NodePtr = CB_Buff::NodePtr;

// An action without area info has type NONE, which is neither single nor area, so it gets no
// aiming at its first target and no fallback.
bool IsSingle(EAreaType type) { return type == EAreaType::SINGLE || type == EAreaType::SINGLE_LINE; }
bool IsArea(EAreaType type) { return type == EAreaType::CIRCLE || type == EAreaType::LINE; }

EAreaType AreaTypeOf(const std::shared_ptr<CB_Action>& action) {
  std::shared_ptr<CAreaInfo> area = action ? action->AreaInfo() : nullptr;
  return area ? area->areaType : EAreaType::NONE;
}

CB_WorldData* World() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? manager->WorldData() : nullptr;
}

UnitPtr UnitById(int32_t id) {
  CB_WorldData* world = World();
  return world ? world->GetUnitObject(id) : nullptr;
}

CBS_FieldMarker* FieldMarker() {
  CBS_Manager* scene = CBS_Manager::Instance();
  return scene ? scene->m_fieldMarker.Get() : nullptr;
}

// The owner of the node's first target id, or none.
UnitPtr FirstTarget(const CB_ActionNode& node) {
  return node.m_TargetUnitIds.empty() ? nullptr : UnitById(node.m_TargetUnitIds.front());
}

// Every point within the range of the centre, free or not.
std::vector<CGridVector> PointsAround(CGridVector centre, CGridUnit range) {
  std::shared_ptr<std::vector<CGridVector>> points = CBS_FieldMarker::GetAllPointsWithNotPossible(centre, range);
  // A null result becomes an empty list, so the fallback loops simply have nothing to try.
  return points ? *points : std::vector<CGridVector>{};
}

}  // namespace

// Only an element stored as a grid length counts. A plain number such as 2 is ignored and the
// range becomes kDefaultSearchRange, 8.
CGridUnit CB_Buff_DoAction::StrictGrid(std::string_view key) const {
  std::shared_ptr<CSON> params = Params();
  const CSON::Element* e = Element(params.get(), key);
  if (e && e->ElementType() == CSON::Element::EElementType::GRID) return e->GridUnit();
  return CGridUnit(kDefaultSearchRange);
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_DoAction::GetSubDatabaseRowIds() {
  // A base class without a list counts as an empty one, so the result here always holds a value,
  // and the action row is added only if it is not already there.
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  const std::string id = ParamString("ActionId", "");
  CDatabaseRow row{EDatabaseType::ACTION, id};
  if (!id.empty() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  return rows;
}

void CB_Buff_DoAction::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  if (manager && owner && manager->GameMode() != CB_Manager::EGameMode::SIMULATOR) {
    std::shared_ptr<CSON> params = Params();
    // Place and _SetDefaultActionNode dereference actionNode_ without a check, so missing
    // parameters still give an empty node.
    actionNode_ = params ? CB_ActionNode::FromCSON(*params) : std::make_shared<CB_ActionNode>();
    const std::string actionId = ParamString("ActionId", "");
    // A named "ActionId" takes precedence. If its row is not found, nothing is performed; the
    // triggering action is used only when no id is given.
    std::shared_ptr<CB_ActionData> row;
    if (!actionId.empty()) row = CDatabase::Action().GetData(actionId);
    else if (actionNode_->actionContainer) row = actionNode_->actionContainer->m_actionData;
    if (std::shared_ptr<CB_Action> action = row ? CB_Action::Get(row) : nullptr) {
      // The quality comes from the triggering action even when "ActionId" names a different row.
      const EWeaponQuality quality =
          actionNode_->actionContainer ? actionNode_->actionContainer->m_quality : EWeaponQuality::NORMAL;
      NodePtr node = CB_ActionNode::Build(row, owner.get(), quality, true);
      UnitPtr target;
      if (node && Place(ParamEnumName("DoType", EDoType::ACTION_NODE), action, node, target)) {
        action->ProcessActionNode(owner, target, node);
        if (ParamBool("TargetHealthyUnitOnly", false) && IsSingle(AreaTypeOf(action))) {
          // Only units that are found and dead are removed; an id that resolves to no unit stays
          // in the list for Valid to judge.
          std::erase_if(node->m_TargetUnitIds, [](int32_t id) {
            UnitPtr u = UnitById(id);
            return u && u->GetStatusString("Health", "Healthy") == "Dead";
          });
        }
        if (action->Valid(owner, node)) Perform(node);
        else TryFallbacks(action, node);
      }
    }
  }
  // Reached on every path, including simulator mode and a failed placement.
  Detach();
}

// A true result does not promise a target: FIELD_ID leaves it null, and ACTION_NODE may do so too.
bool CB_Buff_DoAction::Place(EDoType doType, const std::shared_ptr<CB_Action>& action, const NodePtr& node,
                             UnitPtr& target) {
  UnitPtr owner = unitObject();
  CB_WorldData* world = World();
  if (doType == EDoType::FIELD_ID) {
    CBS_FieldMarker* marker = FieldMarker();
    std::shared_ptr<CBS_FieldAreaData> area = marker ? marker->GetAreaById(ParamString("TargetedFieldId", "")) : nullptr;
    // Changing doType here makes the ACTION_NODE branch below handle the unknown area, so that
    // branch has to come after this one.
    if (!area) doType = EDoType::ACTION_NODE;
    else {
      node->m_param = std::make_shared<CSON>();
      node->m_direction = CGridVector();
      node->m_actionPosition = area->GridPosition();
      node->m_TargetUnitIds.clear();
      return true;
    }
  }
  if (doType == EDoType::ACTION_NODE) {
    // Without "ResetMove" the triggering action decides whether the move carries over, so a
    // triggering node without an action has nothing to place by.
    if (!ParamBool("ResetMove", false) && !(actionNode_->actionContainer && actionNode_->actionContainer->m_actionData))
      return false;
    target = _SetDefaultActionNode(action, node);
    return true;
  }
  switch (doType) {
    case EDoType::SELF: target = owner; break;
    case EDoType::ACTION_NODE_OWNER: target = UnitById(actionNode_->m_unitId); break;
    case EDoType::UNIT_NAME: target = world ? world->GetUnitObject(ParamString("TargetedUnitName", "")) : nullptr; break;
    case EDoType::UNIT_ID: {
      CB_WorldData::UnitList units;
      if (world) world->GetHealthyTargetableUnits(units);
      // The whole list is shuffled before the kind is looked for, so the first match is a random
      // unit of that kind. Filtering first would change the draws taken from the battle generator,
      // and with them the replays.
      CB_Utility::ShuffleList(units, BattleRandom());
      const std::string kind = ParamString("TargetedUnitId", "");
      for (const UnitPtr& u : units)
        if (u && u->unitData && u->unitData->m_id == kind) {
          target = u;
          break;
        }
      break;
    }
    case EDoType::BUFF_CASTER: {
      BuffDataPtr record = buffData();
      target = record ? record->CasterUnitObject() : nullptr;
      // A missing caster ends the placement without the log line that other missing targets get.
      if (!target) return false;
      break;
    }
    default: break;
  }
  if (!target) {
    CLog::Log("Target not found");
    return false;
  }
  node->m_param = std::make_shared<CSON>();
  node->m_direction = CGridVector();
  node->m_actionPosition = target->m_position;
  node->m_TargetUnitIds = {target->m_id};
  (void)action;
  return true;
}

// Copies the triggering node's aim, parameters, targets and direction into the new node. For a
// single-target action the first target's current place replaces the recorded aim: with aim (1, 2)
// and a target standing at (2, 0), the node aims at (2, 0). If that unit is not found, the
// recorded aim stays and null is returned.
CB_Buff::UnitPtr CB_Buff_DoAction::_SetDefaultActionNode(const std::shared_ptr<CB_Action>& action, const NodePtr& node) {
  UnitPtr owner = unitObject();
  // "ResetMove" lets the new action decide whether the recorded move is kept; otherwise the
  // triggering action decides.
  std::shared_ptr<CB_Action> moveJudge =
      ParamBool("ResetMove", false)
          ? action
          : CB_Action::Get(actionNode_->actionContainer ? actionNode_->actionContainer->m_actionData : nullptr);
  std::shared_ptr<CAreaInfo> judged = moveJudge ? moveJudge->AreaInfo() : nullptr;
  if (judged && judged->movable) {
    node->m_posUnitStart = actionNode_->m_posUnitStart;
    node->m_posUnitEnd = actionNode_->m_posUnitEnd;
  } else if (owner) {
    // Without a movable area the owner stays put: start and end are both its present position.
    node->m_posUnitStart = owner->m_position;
    node->m_posUnitEnd = owner->m_position;
  }
  node->m_actionPosition = actionNode_->m_actionPosition;
  // Cloned so that the new node has parameters of its own, apart from those in actionNode_.
  node->m_param = actionNode_->m_param ? actionNode_->m_param->Clone() : std::make_shared<CSON>();
  node->m_TargetUnitIds = actionNode_->m_TargetUnitIds;
  node->m_direction = actionNode_->m_direction;
  UnitPtr target;
  if (!node->m_TargetUnitIds.empty() && IsSingle(AreaTypeOf(action))) {
    target = FirstTarget(*node);
    if (target) node->m_actionPosition = target->m_position;
  }
  return target;
}

// Area actions try only other places and single-target actions only other targets. All attempts
// change the same node, so after a failure it keeps the last aim tried.
bool CB_Buff_DoAction::TryFallbacks(const std::shared_ptr<CB_Action>& action, const NodePtr& node) {
  UnitPtr owner = unitObject();
  const EAreaType areaType = AreaTypeOf(action);
  const auto attempt = [&](const UnitPtr& target) {
    // The aim has changed since the last check, so the node is processed again before it is
    // validated.
    action->ProcessActionNode(owner, target, node);
    if (!action->Valid(owner, node)) return false;
    Perform(node);
    return true;
  };
  if (IsArea(areaType)) {
    const auto tryPoints = [&](const std::vector<CGridVector>& points) {
      for (const CGridVector& p : points) {
        node->m_actionPosition = p;
        if (attempt(FirstTarget(*node))) return true;
      }
      return false;
    };
    if (ParamBool("TryNearLocationIfNotValid", false)) {
      std::vector<CGridVector> points = PointsAround(node->m_actionPosition, StrictGrid("TryNearLocationSearchRange"));
      // Sorted before the first attempt moves the aim. With aim (10, 0), range 8 and a blast
      // reaching 3 from an owner at (0, 0), (4, 0) is nearer but out of reach, and (3, 0) is
      // performed.
      CB_Utility::SortGridVectorList_NearestPosition(points, node->m_actionPosition, false);
      if (tryPoints(points)) return true;
    }
    if (ParamBool("TryRandomLocationIfNotValid", false)) {
      // Centred where the node aims now: after an unsuccessful near search that is the last point
      // it tried.
      std::vector<CGridVector> points = PointsAround(node->m_actionPosition, StrictGrid("TryRandomLocationSearchRange"));
      CB_Utility::ShuffleList(points, BattleRandom());
      if (tryPoints(points)) return true;
    }
    return false;
  }
  if (!IsSingle(areaType)) return false;
  const bool nearTarget = ParamBool("TryNearTargetIfNotValid", false);
  const bool randomTarget = ParamBool("TryRandomTargetIfNotValid", false);
  if (!nearTarget && !randomTarget) return false;
  CB_Action::UnitList candidates;
  // "TryNearTargetTaunt" also governs the random fallback, since both draw on this one list.
  action->GetAllPossibleTarget(owner, ParamBool("TryNearTargetTaunt", true), candidates, nullptr);
  // tryTargets dereferences each candidate, so nulls must go first.
  std::erase(candidates, nullptr);
  const auto tryTargets = [&](const CB_Action::UnitList& list) {
    for (const UnitPtr& c : list) {
      node->m_actionPosition = c->m_position;
      node->m_TargetUnitIds = {c->m_id};
      if (attempt(c)) return true;
    }
    return false;
  };
  if (nearTarget) {
    // Sorting a copy keeps the candidates in their original order, so the random shuffle below
    // starts from the same list whether or not the near search ran.
    CB_Action::UnitList nearest = candidates;
    // Distance is measured from the failed aim, not from the owner: with aim (10, 0), a candidate
    // at (4, 0) comes before one at (2, 0).
    CB_Utility::SortUnitObjectList_NearestPosition(nearest, node->m_actionPosition, false);
    if (tryTargets(nearest)) return true;
  }
  if (randomTarget) {
    CB_Action::UnitList shuffled = candidates;
    CB_Utility::ShuffleList(shuffled, BattleRandom());
    if (tryTargets(shuffled)) return true;
  }
  return false;
}

void CB_Buff_DoAction::Perform(const NodePtr& node) { PerformSingleAction(unitObject(), node); }

bool CB_Buff_DoAction::PerformSingleAction(const UnitPtr& unit, const NodePtr& node) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !unit || !node || !manager->m_currentTurnDataTrue) return false;
  std::shared_ptr<IB_UnitView> view = manager->UnitView(unit->m_id);
  if (!view) return false;
  // Starting the coroutine runs its first step at once, which may change this shared phase;
  // restoring it lets the caller go on in its own.
  const CB_Coroutine_Utility::EActionPhase phase = CB_Coroutine_Utility::ActionPhase;
  CB_Coroutine::StartNewCoroutine(view->OnSingleAction(manager->m_currentTurnDataTrue, node, nullptr));
  CB_Coroutine_Utility::ActionPhase = phase;
  return true;
}

// Unit and node are taken by value so that the coroutine shares their ownership while it is
// suspended.
engine::IEnumerator CB_Buff_DoAction::PerformSingleActionAndWait(UnitPtr unit, NodePtr node) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !unit || !node || !manager->m_currentTurnDataTrue) co_return;
  std::shared_ptr<IB_UnitView> view = manager->UnitView(unit->m_id);
  if (!view) co_return;
  CB_Coroutine::OnEndCoroutine ended(nullptr);
  ended.Run(view->OnSingleAction(manager->m_currentTurnDataTrue, node, nullptr));
  float waited = 0.0f;
  // The end is tested before the time limit, so an action that finishes on the last frame logs no
  // warning. With frames of 0.5 s, the limit of 10 s is reached after 20 yields.
  while (!ended.isEnded()) {
    if (waited >= kMaxWaitSeconds) {
      CLog::Warn("Single action of unit " + std::to_string(unit->m_id) + " did not end within " +
                 std::to_string(static_cast<int32_t>(kMaxWaitSeconds)) + " s; the battle goes on");
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
}
