#pragma once
// The damage core of the elemental statuses (burning, freezing, electric shock): the damage is
// defined in the buff's own parameters like an action effect, computed from the caster's stats,
// divided by "EffectSplit" (rounded up), fixed at attach ("SnapShot", the default) or computed
// again at each trigger, and dealt to the owner as buff damage of the element's type.
//
// A split below 1 would divide by zero: such a buff is refused at attach. Without a snapshot, a
// trigger whose caster has left the battle deals nothing.
#include <optional>

#include "battle/buffs/CB_Buff_General.h"
#include "battle/units/CB_Damage.h"

class CB_Buff_Elemental : public CB_Buff_General {
 public:
  // The element's damage type.
  virtual EB_DamageType ElementType() const = 0;

  void OnAttach() override;
  std::optional<std::string> GetDescText() override;
  bool IsUpdateHudOnPhase(EBuffPhase phase) override {
    return phase == EBuffPhase::TICK || CB_Buff_General::IsUpdateHudOnPhase(phase);
  }

  // The caster's damage for the definition, split; none without a caster.
  std::optional<CB_Damage> GetCurrentDamage();
  // The record one trigger deals; none when nothing can be dealt.
  std::shared_ptr<CB_DamageInfo> GetDamageDeal();
  // Deals one trigger to the owner and queues its presentation; the HUD is refreshed only by the
  // last buff of the owner that refreshes on ticks.
  std::shared_ptr<CB_DamageInfo> Deal();

 protected:
  // False (and the buff detached) when its split is refused.
  bool AttachCore();
};
