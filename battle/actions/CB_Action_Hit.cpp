/*
 * Performs a hit: damage and costs are applied to the world at once, and an animation is queued
 * with snapshots taken before and after them. OnAction sets the order: early buffs, target search,
 * BEFORE buffs, first snapshot, effects on self and targets, second snapshot, animation, AFTER
 * buffs. EffectOn notes the damage dealt in the map that OnAction placed in _unitDamageInfo, and
 * the animation is handed that same map. Channeling has its own effect on self and its own rule
 * for when a player must have a target.
 */
#include "battle/actions/CB_Action_Hit.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"

namespace {

using Timing = CBuffDescData::BuffTiming;

// Puts a member back when a scope ends, so that a nested performance of the same action object
// leaves the outer one's records as they were.
template <class T>
struct Restore {
  T& slot;
  T saved;
  ~Restore() { slot = std::move(saved); }
};

bool CacheAllUnits(const std::shared_ptr<CB_ActionData>& card) {
  std::shared_ptr<CSON> param = card ? card->m_param() : nullptr;
  if (!param || !param->ContainsKey("Animation")) return false;
  CSON::ElementPtr e = param->Item("Animation");
  return e && e->ElementType() == CSON::Element::EElementType::OBJECT && e->Object()->GetBoolean("CacheAllUnits", false);
}

}  // namespace

void TurnToTargetPoint(CB_UnitObject& unit, const CB_ActionNode& node) {
  if (!(node.m_posUnitEnd == node.m_posUnitStart))
    unit.m_rotation = CRotation::LookAt(node.m_posUnitStart, node.m_posUnitEnd);
  // Comes second so that the aimed point wins over the direction of movement: from (0, 0) to (2,
  // 0) with the aim at (0, 3), the unit ends facing +y. A point equal to the start gives no
  // direction and is skipped.
  if (!(node.m_actionPosition == node.m_posUnitStart))
    unit.m_rotation = CRotation::LookAt(node.m_posUnitStart, node.m_actionPosition);
}

engine::IEnumerator CB_Action_Hit::OnAction(UnitPtr unit, NodePtr node) {
  if (!unit || !node) co_return;
  // What this performance works out is its own: a performance that its effects set off on this
  // same object must not change it.
  auto damageInfo = GetUnitDamageInfo();
  // Must be made before the assignment below, because it copies the map that is to be put back.
  Restore<std::shared_ptr<CB_DamageInfoMap>> keepDamage{_unitDamageInfo, _unitDamageInfo};
  _unitDamageInfo = damageInfo;

  AttachBuff(Timing::BEFORE_GET_TARGET, unit, nullptr, node);
  std::shared_ptr<CB_ActionData> card = CardData(node);
  // A true result has the area read again, which must happen before GetTarget searches with it.
  if (unit->OnBeforeGetTarget(node)) ReadAreaInfo(card);
  NextQueueStep(EQueuePhase::BEFORE);

  UnitList targets = GetTarget(unit, node, nullptr);
  std::vector<int32_t> targetIds;
  targetIds.reserve(targets.size());
  for (const UnitPtr& t : targets) targetIds.push_back(t->m_id);

  // Under "CacheAllUnits" the snapshots and the reset cover every unit.
  std::optional<std::vector<int32_t>> resetIds;
  if (!CacheAllUnits(card)) {
    resetIds = targetIds;
    resetIds->push_back(unit->m_id);
  }
  _StateResetUnitIds = resetIds;

  std::vector<int32_t> hitIds;
  // Keeps the first of each id, so 4, 7, 4 becomes 4, 7. The effects below still run once for each
  // entry in targets.
  for (int32_t id : targetIds)
    if (std::find(hitIds.begin(), hitIds.end(), id) == hitIds.end()) hitIds.push_back(id);
  node->m_HitUnitIds = hitIds;

  AttachBuff(Timing::BEFORE, unit, &targets, node);

  CB_Manager* m = CB_Manager::Instance();
  std::shared_ptr<CB_TurnData_True> turn = m ? m->m_currentTurnData() : nullptr;
  // Without resetIds, Clone gets a null list, which stands for all units.
  auto snapshot = [&]() -> std::shared_ptr<CB_TurnData> {
    return turn ? turn->Clone(resetIds ? &*resetIds : nullptr, CB_TurnData::ECloneMode::ANIMATION) : nullptr;
  };
  std::shared_ptr<CB_TurnData> before = snapshot();
  const int32_t a1 = CB_Coroutine_Utility::ActionNumber;

  EffectOnSelf(unit, node);
  for (const UnitPtr& t : targets) EffectOn(unit, t, node);

  const int32_t a2 = CB_Coroutine_Utility::ActionNumber;
  std::shared_ptr<CB_TurnData> after = snapshot();

  // Goes back to the number held before the effects, so the animation is queued from there. If the
  // effects moved it from 5 to 8, the animation starts from 5 and the AFTER buffs, once a2 is
  // restored, from 8.
  CB_Coroutine_Utility::ActionNumber = a1;
  NextQueueStep(EQueuePhase::ACTION);
  if (card) {
    if (std::shared_ptr<CB_Action> cardAction = card->m_action()) {
      std::shared_ptr<CAreaInfo> main = cardAction->AreaInfo();
      auto line = std::dynamic_pointer_cast<CLineInfo>(main);
      if (line && (main->areaType == EAreaType::LINE || main->areaType == EAreaType::SINGLE_LINE))
        line->GetLastPosStartAndEndByActionNode(unit, node);
    }
  }
  NodePtr shown = node->Clone();
  std::shared_ptr<CB_ActionData> data = actionData();
  CB_BuffStepRecorder::ActionAnimation(unit->m_id, data ? data->RowId() : std::string(), targetIds);
  QueueNext(DoAnimation(unit->m_id, targetIds, shown, before, after, damageInfo));

  CB_Coroutine_Utility::ActionNumber = a2;
  NextQueueStep(EQueuePhase::AFTER);
  AttachBuff(Timing::AFTER, unit, &targets, node);
  // The reset list of this performance is what the general action reads once this task ends.
  _StateResetUnitIds = resetIds;
}

void CB_Action_Hit::EffectOn(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) {
  if (!unit || !target) return;
  const EWeaponQuality quality =
      node && node->actionContainer ? node->actionContainer->m_quality : EWeaponQuality::NORMAL;
  std::shared_ptr<CActionEffectInfo> effect = CActionReader::ReadActionEffectInfo(*EffectParam(), quality);
  if (!effect) return;
  auto info = std::make_shared<CB_DamageInfo>(unit->GetDamage(*effect), node, EB_EffectSource::CARD);
  auto operation = CB_UnitObject::DamageOperation::Pool().Get();
  // On false no queue step is taken and no damage is done, but the pooled operation is still
  // released below.
  if (target->GetDamageOperation(*operation, info)) {
    NextQueueStep(EQueuePhase::BEFORE);
    operation->BeforeDamage();
    NextQueueStep(EQueuePhase::ACTION);
    std::shared_ptr<CB_DamageInfo> dealt = operation->Damage();
    if (dealt && _unitDamageInfo) SaveDamageInfo(*_unitDamageInfo, target->m_id, *dealt);
    NextQueueStep(EQueuePhase::AFTER);
    operation->AfterDamage();
  }
  CB_UnitObject::DamageOperation::Pool().Release(operation);
}

// An empty result means the unit has no say, and the caller's own rule decides.
std::optional<bool> CB_Action_Hit::TargetOverride(const UnitPtr& unit, bool) const {
  if (!unit || !_areaInfo) return std::nullopt;
  const ETargetType t = _areaInfo->targetType;
  if (t != ETargetType::ENEMY && t != ETargetType::ENEMY_OF_SPAWNER && t != ETargetType::ALL) return std::nullopt;
  CSON::ElementPtr e = unit->GetStatus("PlayerShouldTargetSomething");
  if (!e || e->ElementType() != CSON::Element::EElementType::BOOLEAN) return std::nullopt;
  return e->Boolean();
}

bool CB_Action_Hit::PlayerShouldTargetSomething(const UnitPtr& unit) {
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  if (!area) return false;
  const std::optional<bool> o = TargetOverride(unit, true);
  // Even with NO_NEED, a status of true on the unit demands a target. A SELF area without NO_NEED
  // answers false before the status is considered.
  if (area->PlayerShouldTargetSomething == EPlayerShouldTargetSomething::NO_NEED) return o.value_or(false);
  if (area->targetType == ETargetType::SELF) return false;
  return o.value_or(true);
}

void CB_Action_Channeling::EffectOnSelf(const UnitPtr& unit, const NodePtr& node) {
  if (!unit || !node) return;
  TurnToTargetPoint(*unit, *node);
  const int32_t d = Delay(unit);
  // A delay of zero or less leaves the unit's delay untouched.
  if (d > 0) unit->m_delay.AtlerDelayToTail(d);
  unit->m_position = node->m_posUnitEnd;
  unit->Sp = unit->Sp - SPCost(unit);
}

bool CB_Action_Channeling::PlayerShouldTargetSomething(const UnitPtr& unit) {
  std::shared_ptr<CAreaInfo> area = AreaInfo();
  if (!area) return false;
  // Unlike in Hit, the unit's status is asked first and settles the matter.
  if (const std::optional<bool> o = TargetOverride(unit, true)) return *o;
  return area->actionTime == EActionTime::INSTANT &&
         area->PlayerShouldTargetSomething != EPlayerShouldTargetSomething::NO_NEED;
}
