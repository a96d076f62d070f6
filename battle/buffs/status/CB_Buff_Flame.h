#pragma once
// Burning: fire damage to the owner on every battle tick while it lasts (also in the tick whose
// count-down ends it; a burn counts no "Times"), and the one-shot trigger that makes every burn
// on a unit go off at once.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/status/CB_Buff_Elemental.h"

class CB_Buff_Flame : public CB_Buff_Elemental {
 public:
  std::string GetBuffClassName() const override { return "Flame"; }
  EB_DamageType ElementType() const override { return EB_DamageType::FIRE_DAMAGE; }
  engine::IEnumerator OnTick() override;
  // One burn now.
  void Fire() { Deal(); }
};

// Fires every burn of its owner "Count" times (all fires of one burn before the next), then
// counts one trigger when it found any, and detaches.
class CB_Buff_FlameTrigger : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "FlameTrigger"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Flame, "Flame");
CLIENT_REGISTER_BUFF(CB_Buff_FlameTrigger, "FlameTrigger");
