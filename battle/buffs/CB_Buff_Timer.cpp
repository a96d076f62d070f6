/*
 * Runs one tick of a countdown kept in the record, handing the tree on when it runs out.
 */
#include "battle/buffs/CB_Buff_Timer.h"

#include "battle/units/CB_UnitObject.h"

engine::IEnumerator CB_Buff_Timer::OnTick() {
  CB_Buff_General::OnTick();
  const int32_t period = ParamInt("TimerTick", 1);
  // Wraps as the battle's integers do rather than overflowing.
  const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(ParamInt("_Timer", period)) - 1u);
  BuffDataPtr record = buffData();
  if (!record) return nullptr;
  if (left > 0) {
    record->ChangeParam([left](CSON& p) { p.SetInt("_Timer", left); });
    return nullptr;
  }
  // With a period of 3 the stored values go 2, 1, 3, and the third tick fires.
  record->ChangeParam([period](CSON& p) { p.SetInt("_Timer", period); });
  AttachBuffToTargets(unitObject());
  Triggered(true, nullptr, true);
  return nullptr;
}
