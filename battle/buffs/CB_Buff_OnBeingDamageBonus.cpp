/*
 * Turns damage taken by the owner into buffs for the damager, scaled by that damage. Both hooks
 * run the base class first and then Judge, which lets only the configured timing through. Judge
 * filters by source, amount and type, writes the result of Bonus into the child entries and hands
 * them on.
 */
#include "battle/buffs/CB_Buff_OnBeingDamageBonus.h"

#include <cmath>

#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"

// Rounds towards positive infinity: 7 at 0.5 gives 3.5 and returns 4, while -7 at 0.5 returns -3.
int32_t CB_Buff_OnBeingDamageBonus::Bonus(int32_t amount, float percent) {
  const float bonus = std::ceil(static_cast<float>(amount) * percent);
  // Huge or undefined products are clamped rather than converted out of range.
  if (!(bonus > -2147483648.0f)) return INT32_MIN;
  // As a float this limit is 2^31, the first value that no longer fits, so whatever passes can be
  // cast. NaN never gets here: the negated test above already sent it to INT32_MIN.
  if (!(bonus < 2147483647.0f)) return INT32_MAX;
  return static_cast<int32_t>(bonus);
}

void CB_Buff_OnBeingDamageBonus::OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeBeingDamage(damager, info);
  Judge(EBonusTiming::BEFORE, damager, info);
}

void CB_Buff_OnBeingDamageBonus::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  Judge(EBonusTiming::AFTER, damager, info);
}

void CB_Buff_OnBeingDamageBonus::Judge(EBonusTiming timing, const UnitPtr& damager, const CB_DamageInfo& info) {
  // The settings are read at each use, by name only.
  if (ParamEnumName("BonusTiming", EBonusTiming::AFTER) != timing) return;
  switch (ParamEnumName("DamageSource", EEffectSource::CARD)) {
    case EEffectSource::ANY: break;
    case EEffectSource::BUFF:
      if (info.source != EB_EffectSource::BUFF) return;
      break;
    case EEffectSource::CARD:
      if (info.source != EB_EffectSource::CARD) return;
      break;
  }
  const int32_t amount = info.damage.damage;
  if (amount < ParamInt("MinDamage", 1)) return;
  // Indexed by EDamageType, so the order must follow that enum: Fir is 2 and picks FIRE_DAMAGE.
  // AnyDmg (8) and None (9) lie past the end and are handled before the lookup.
  static constexpr EB_DamageType kTypes[] = {
      EB_DamageType::PHYISCAL_DAMAGE, EB_DamageType::MAGICAL_DAMAGE, EB_DamageType::FIRE_DAMAGE,
      EB_DamageType::WATER_DAMAGE,    EB_DamageType::ELECTRICAL_DAMAGE, EB_DamageType::TOXIC_DAMAGE,
      EB_DamageType::REAL_DAMAGE,     EB_DamageType::HEAL};
  const EDamageType wanted = ParamEnumName("DamageType", EDamageType::AnyDmg);
  const auto type = info.damage.damageType;
  const auto typeValue = static_cast<int32_t>(type);
  if (wanted == EDamageType::AnyDmg) {
    if (typeValue < 0 || typeValue > 6) return;
  } else if (wanted == EDamageType::None) {
    if (type != EB_DamageType::NONE) return;
  } else if (type != kTypes[static_cast<int32_t>(wanted)]) {
    return;
  }
  const int32_t bonus = Bonus(amount, ParamFloat("Percent", 1.0f));
  std::shared_ptr<CSON> list = ParamArray("Buff");
  if (list) {
    for (int32_t i = 0; i < list->Count(); ++i)
      if (CSON::ElementPtr e = list->Item(i); e && e->ElementType() == CSON::Element::EElementType::OBJECT)
        if (std::shared_ptr<CSON> entry = e->Object()) entry->SetInt("BaseStat", bonus);
    if (BuffDataPtr record = buffData()) record->ChangeParam([&list](CSON& p) { p.SetArray("Buff", list); });
  }
  AttachBuffToTargets(damager, list);
}
