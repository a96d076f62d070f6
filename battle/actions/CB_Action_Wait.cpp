/*
 * Leaves the work to EffectOnSelf, then lists the unit alone for the reset.
 */
#include "battle/actions/CB_Action_Wait.h"

#include "battle/units/CB_UnitObject.h"

engine::IEnumerator CB_Action_Wait::OnAction(UnitPtr unit, NodePtr node) {
  if (!unit || !node) co_return;
  EffectOnSelf(unit, node);
  _StateResetUnitIds = std::vector<int32_t>{unit->m_id};
}
