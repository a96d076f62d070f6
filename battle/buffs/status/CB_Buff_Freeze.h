#pragma once
// Freezing: holds the owner in place (or, for a unit that resists water well, speeds it) while it
// lasts, and deals its water damage once, when the ice breaks: in the tick that ends a Tick
// duration, when a newer freeze of the same id and duration type merges with it, or when a
// freeze trigger breaks every freeze on the unit. Nothing breaks in a preview world.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/status/CB_Buff_Elemental.h"

class CB_Buff_Freeze : public CB_Buff_Elemental {
 public:
  std::string GetBuffClassName() const override { return "Freeze"; }
  EB_DamageType ElementType() const override { return EB_DamageType::WATER_DAMAGE; }
  bool IsUpdateHudOnPhase(EBuffPhase phase) override { return CB_Buff_General::IsUpdateHudOnPhase(phase); }
  void OnAttach() override;
  engine::IEnumerator OnTick() override;
  void OnGetStatus(CSON::Element& output) override;
  // Breaks the ice once: the damage, its presentation and one trigger.
  void DoDamage();
  void TriggerAndRemove() {
    DoDamage();
    Detach();
  }
  // The merged duration of two freezes: the longer plus half the shorter, rounded down.
  static int32_t MergedDuration(int32_t a, int32_t b);
};

// Breaks every freeze on its owner, in list order, and detaches.
class CB_Buff_FreezeTrigger : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "FreezeTrigger"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Freeze, "Freeze");
CLIENT_REGISTER_BUFF(CB_Buff_FreezeTrigger, "FreezeTrigger");
