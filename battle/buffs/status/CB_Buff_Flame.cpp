/*
 * Burns deal their damage on ticks, and a trigger can fire the owner's burns directly, outside the
 * tick, through the same call.
 */
#include "battle/buffs/status/CB_Buff_Flame.h"

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"

engine::IEnumerator CB_Buff_Flame::OnTick() {
  // The damage waits until the general tick is done; the captured pointer keeps the burn alive
  // until then.
  return CB_DamageEffect::After(CB_Buff_General::OnTick(), [self = shared_from_this(), this] {
    (void)self;
    Fire();
  });
}

void CB_Buff_FlameTrigger::OnAttach() {
  UnitPtr owner = unitObject();
  // A local list, so the loop does not depend on the unit's own list if a fire changes it.
  const BuffList flames = owner ? CB_Buff::GetBuffOnUnit(*owner, "Flame") : BuffList();
  const int32_t count = ParamInt("Count", 1);
  for (const BuffDataPtr& record : flames) {
    auto* flame = dynamic_cast<CB_Buff_Flame*>(record->m_buff().get());
    if (!flame) continue;
    for (int32_t i = 0; i < count; ++i) flame->Fire();
  }
  CB_Buff_General::OnAttach();
  if (owner) WaitUpdateHud(owner);
  if (!flames.empty() && !IsDead()) Triggered(true, owner, true);
  Detach();
}
