/*
 * Turns the unit towards its target point, gives it a new place in the delay queue and puts it on
 * the node's end position, all without yielding a frame.
 */
#include "battle/actions/CB_Action_Skip.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_Action_Hit.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"

engine::IEnumerator CB_Action_Skip::OnAction(UnitPtr unit, NodePtr node) {
  if (!unit || !node) co_return;
  _StateResetUnitIds = std::vector<int32_t>{unit->m_id};
  TurnToTargetPoint(*unit, *node);
  CB_Manager* m = CB_Manager::Instance();
  UnitList queue;
  if (m && m->TrueWorldData()) m->TrueWorldData()->GetUnitQueue(queue);
  UnitPtr reference;
  for (const UnitPtr& q : queue)
    if (q && q->m_id != unit->m_id && q->m_team != unit->m_team) {
      reference = q;
      break;
    }
  if (!reference)
    for (const UnitPtr& q : queue)
      if (q && q->m_id != unit->m_id && q->m_team == unit->m_team) {
        reference = q;
        break;
      }
  // Equal delays take the tail branch with 0 added. With the unit at 3, a reference at 7 adds 4;
  // one at 2 is already ahead, so the unit gets 2 more.
  if (reference && reference->m_delay.m_delay() >= unit->m_delay.m_delay())
    unit->m_delay.AtlerDelayToTail(reference->m_delay.m_delay() - unit->m_delay.m_delay());
  else
    unit->m_delay.AtlerDelayToHead(2);
  unit->m_position = node->m_posUnitEnd;
}
