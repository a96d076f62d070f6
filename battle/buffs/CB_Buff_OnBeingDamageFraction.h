#pragma once
// Fires when a matching damage of its owner, taken as a fraction of the owner's "HpMax", passes
// its comparison: the "Buff" tree goes to the owner, else the "ElseBuff" tree when there is one.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "core/math/CMath.h"

class CB_Buff_OnBeingDamageFraction : public CB_Buff_General {
 public:
  enum class EDamageSource : int32_t { CARD = 0, BUFF = 1, ANY = 2 };
  struct BuffInfo {
    CMath::ECompareType CompareType = CMath::ECompareType::None;
    EDamageSource DamageSource = EDamageSource::CARD;
    bool BeforeBeingDamage = false;
    bool AfterBeingDamage = false;
    bool OnBeingDamage = false;
    float Value = 0.0f;
  };
  BuffInfo buffInfo;

  std::string GetBuffClassName() const override { return "OnBeingDamageFraction"; }
  void OnSetup() override;
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }

 private:
  void Judge(const CB_DamageInfo& info);
};

CLIENT_ENUM(CB_Buff_OnBeingDamageFraction::EDamageSource, CARD, BUFF, ANY);

CLIENT_REGISTER_BUFF(CB_Buff_OnBeingDamageFraction, "OnBeingDamageFraction");
