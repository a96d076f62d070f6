#pragma once
// Fires when its owner is damaged by a matching damage (before or after the damage lands): each
// child gets the damage times "Percent", rounded up, as its "BaseStat", and goes to the damager.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnBeingDamageBonus : public CB_Buff_General {
 public:
  enum class EBonusTiming : int32_t { AFTER = 0, BEFORE = 1 };
  enum class EEffectSource : int32_t { CARD = 0, BUFF = 1, ANY = 2 };
  enum class EDamageType : int32_t { Phy = 0, Mag = 1, Fir = 2, Wat = 3, Ele = 4, Tox = 5, Real = 6, Heal = 7, AnyDmg = 8, None = 9 };

  std::string GetBuffClassName() const override { return "OnBeingDamageBonus"; }
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }

  // The bonus of an amount: amount times the percent, rounded up.
  static int32_t Bonus(int32_t amount, float percent);

 private:
  void Judge(EBonusTiming timing, const UnitPtr& damager, const CB_DamageInfo& info);
};

CLIENT_ENUM(CB_Buff_OnBeingDamageBonus::EBonusTiming, AFTER, BEFORE);
CLIENT_ENUM(CB_Buff_OnBeingDamageBonus::EEffectSource, CARD, BUFF, ANY);
CLIENT_ENUM(CB_Buff_OnBeingDamageBonus::EDamageType, Phy, Mag, Fir, Wat, Ele, Tox, Real, Heal, AnyDmg, None);

CLIENT_REGISTER_BUFF(CB_Buff_OnBeingDamageBonus, "OnBeingDamageBonus");
