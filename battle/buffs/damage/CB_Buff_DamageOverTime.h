#pragma once
// The lasting buffs that work on hit points over time: a share of an effect's damage dealt on
// every battle tick, and a heal above the maximum that is kept as a shrinking extra maximum.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/units/CB_Damage.h"

// Deals a share of an action effect's damage to its owner on every tick while it lasts. With
// "SnapShot" the damage per tick is fixed at attach; without, it follows the caster's statuses.
// "EffectSplit" below 1 would divide by zero: such a buff is refused at attach.
class CB_Buff_DamageOverTime : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "DamageOverTime"; }
  void OnAttach() override;
  engine::IEnumerator OnTick() override;
  bool IsUpdateHudOnPhase(EBuffPhase phase) override {
    return phase == EBuffPhase::TICK || CB_Buff_General::IsUpdateHudOnPhase(phase);
  }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  std::optional<std::string> GetDescText() override;

 private:
  // The effect's damage by the caster now, divided by the split and rounded up; none without a
  // caster.
  std::optional<CB_Damage> SplitDamage();
};

// Heals a percentage of the owner's raw maximum hit points; what goes above the maximum stays as
// extra maximum hit points that follow the hit points down as the owner is hurt, until they fall
// to the raw maximum.
class CB_Buff_OverHeal : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "OverHeal"; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
};

CLIENT_REGISTER_BUFF(CB_Buff_DamageOverTime, "DamageOverTime");
CLIENT_REGISTER_BUFF(CB_Buff_OverHeal, "OverHeal");
