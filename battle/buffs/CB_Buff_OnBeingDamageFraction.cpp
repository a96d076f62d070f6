/*
 * Judges a hit by its size relative to the owner's hit points and gives buffs to the owner.
 * OnSetup caches the settings in buffInfo; the three damage hooks run the base class first and
 * then Judge if their own flag is set. The flags are independent and start off, so with none set
 * nothing fires, and with two set one hit can be judged twice.
 */
#include "battle/buffs/CB_Buff_OnBeingDamageFraction.h"

#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"

void CB_Buff_OnBeingDamageFraction::OnSetup() {
  CB_Buff_General::OnSetup();
  std::shared_ptr<CSON> params = Params();
  // Reset first, because the enum reads below use the current field values as fallbacks; otherwise
  // a repeated setup could keep old choices.
  buffInfo = BuffInfo{};
  buffInfo.CompareType = ReadEnum(params.get(), "CompareType", buffInfo.CompareType);
  buffInfo.DamageSource = ReadEnum(params.get(), "DamageSource", buffInfo.DamageSource);
  buffInfo.BeforeBeingDamage = ParamBool("BeforeBeingDamage", false);
  buffInfo.AfterBeingDamage = ParamBool("AfterBeingDamage", false);
  buffInfo.OnBeingDamage = ParamBool("OnBeingDamage", false);
  buffInfo.Value = ParamFloat("Value", 0.0f);
}

void CB_Buff_OnBeingDamageFraction::OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeBeingDamage(damager, info);
  if (buffInfo.BeforeBeingDamage) Judge(info);
}

void CB_Buff_OnBeingDamageFraction::OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeingDamage(damager, info);
  if (buffInfo.OnBeingDamage) Judge(info);
}

void CB_Buff_OnBeingDamageFraction::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  if (buffInfo.AfterBeingDamage) Judge(info);
}

void CB_Buff_OnBeingDamageFraction::Judge(const CB_DamageInfo& info) {
  if (buffInfo.DamageSource == EDamageSource::CARD && info.source != EB_EffectSource::CARD) return;
  if (buffInfo.DamageSource == EDamageSource::BUFF && info.source != EB_EffectSource::BUFF) return;
  const auto type = static_cast<int32_t>(info.damage.damageType);
  // A hit dropped here or by the source tests gives neither tree; the else tree answers a failed
  // comparison only.
  if (type < 0 || type > 6) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  // In 32-bit floats, as the battle computes; a unit without hit points gives an infinite or
  // undefined fraction, which no comparison but "not" holds.
  const float fraction = static_cast<float>(info.damage.damage) / static_cast<float>(owner->GetStatusInt("HpMax"));
  // With 30 damage and an HpMax of 120 the fraction is 0.25, so Value is a share of 1, not a
  // percentage.
  if (CMath::Compare(fraction, buffInfo.CompareType, buffInfo.Value)) {
    AttachBuffToTargets(owner);
  } else if (std::shared_ptr<CSON> elseList = ParamArray(ELSE_BUFF)) {
    AttachBuffToTargets(owner, elseList);
  }
}
