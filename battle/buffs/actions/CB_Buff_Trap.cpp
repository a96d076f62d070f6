/*
 * Finds the units caught by a trap by asking an ordinary action which targets it would have from
 * the owner's position. OnTick and OnAfterAnyUnitAction first finish the general routine, then
 * call CheckTrap while the buff is alive. The action row and its node are kept between checks
 * until OnSetup clears them.
 */
#include "battle/buffs/actions/CB_Buff_Trap.h"

#include <vector>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff_OnTrap.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"

#define TRAP_INLINE(routine)                                        \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

void CB_Buff_Trap::OnSetup() {
  CB_Buff_General::OnSetup();
  ActionId = ParamString("ActionId", "");
  ActionData.reset();
  TrapActionNode.reset();
}

engine::IEnumerator CB_Buff_Trap::OnTick() {
  TRAP_INLINE(CB_Buff_General::OnTick());
  if (!IsDead()) CheckTrap();
}

engine::IEnumerator CB_Buff_Trap::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  TRAP_INLINE(CB_Buff_General::OnAfterAnyUnitAction(unit, node));
  UnitPtr owner = unitObject();
  // Both the unit and the row must match: another unit playing the same row springs the trap, and
  // so does the owner playing a different one.
  const bool own = unit && owner && unit->m_id == owner->m_id && node && node->actionContainer &&
                   node->actionContainer->m_actionData && node->actionContainer->m_actionData->RowId() == ActionId;
  if (!own && !IsDead()) CheckTrap();
}

bool CB_Buff_Trap::CheckTrap() {
  UnitPtr owner = unitObject();
  if (!owner || ActionId.empty() || !CB_Manager::Instance()) return false;
  // A failed lookup leaves this null, so the next check tries again.
  if (!ActionData) ActionData = CDatabase::Action().GetData(ActionId);
  if (!ActionData) return false;
  if (!TrapActionNode) TrapActionNode = CB_ActionNode::Build(ActionData, owner.get(), EWeaponQuality::NONE, true);
  std::shared_ptr<CB_Action> action = TrapActionNode ? CB_Action::Get(ActionData) : nullptr;
  if (!action) return false;
  // The node is reused, so it still holds the owner's position from the last check. Both positions
  // must be renewed before the action processes, validates and targets with it.
  TrapActionNode->m_posUnitStart = owner->m_position;
  TrapActionNode->m_actionPosition = owner->m_position;
  action->ProcessActionNode(owner, nullptr, TrapActionNode);
  if (!action->Valid(owner, TrapActionNode)) {
    CLog::Log("Trap not valid");
    return false;
  }
  const CB_Action::UnitList targets = action->GetTarget(owner, TrapActionNode, nullptr);
  if (targets.empty()) return false;
  // Collected once before anything is attached, so the same listeners hear both calls, and the
  // shared pointers keep them alive even if a child buff removes one in between.
  std::vector<std::shared_ptr<CB_Buff_OnTrap>> listeners;
  for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnit(*owner, "OnTrap"))
    if (auto b = std::dynamic_pointer_cast<CB_Buff_OnTrap>(r->m_buff())) listeners.push_back(b);
  for (const auto& l : listeners) l->OnTrap(targets, TrapActionNode, CB_Buff_OnTrap::TIMMING_BEFORE);
  AttachBuffToTargets(targets, nullptr, ActionNodeToCSON(*TrapActionNode));
  for (const auto& l : listeners) l->OnTrap(targets, TrapActionNode, CB_Buff_OnTrap::TIMMING_AFTER);
  return true;
}
