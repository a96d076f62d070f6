/*
 * Deals a share of an effect's damage on each tick, and turns a heal beyond the raw maximum into
 * temporary extra maximum hit points. Both buffs keep their working state in the record's
 * parameters under names that start with an underscore, so it is saved with the record. For damage
 * over time, attaching stores the amount, type and source, and the ticks and the description read
 * them back; without a snapshot the amount is computed anew from the caster. For the over-heal,
 * attaching heals and stores the surplus, each read of "HpMax" is raised to it, and later damage
 * shrinks it or ends the buff.
 */
#include "battle/buffs/damage/CB_Buff_DamageOverTime.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"

namespace {

// Rounds up, so 10 split by 3 gives 4, and -7 split by 2 gives -3. Casting a float outside the
// int32 range is undefined, hence the two limits; the negated comparisons also send NaN to the
// lower one. Amounts beyond 2^24 lose their lowest digits in the float.
int32_t CeilDiv(int32_t amount, int32_t split) {
  const float c = std::ceil(static_cast<float>(amount) / static_cast<float>(split));
  if (!(c > -2147483648.0f)) return INT32_MIN;
  if (!(c < 2147483647.0f)) return INT32_MAX;
  return static_cast<int32_t>(c);
}

}  // namespace

// ---- DamageOverTime ----

std::optional<CB_Damage> CB_Buff_DamageOverTime::SplitDamage() {
  BuffDataPtr record = buffData();
  UnitPtr caster = record ? record->CasterUnitObject() : nullptr;
  if (!caster) return std::nullopt;
  const EWeaponQuality quality = CB_DamageEffect::Quality(ActionNode(), ParamBool("WithWeaponQuality", false));
  CB_Damage damage = CB_DamageEffect::CasterDamage(*caster, ParamObject("Effect"), quality);
  // OnAttach refuses a split below 1, but the lower bound of 1 keeps the division valid on any
  // other path, such as a description.
  damage.damage = CeilDiv(damage.damage, std::max(1, ParamInt("EffectSplit", 1)));
  return damage;
}

// The order matters: the general attach may already have ended the buff, and the split is checked
// before anything is computed or stored.
void CB_Buff_DamageOverTime::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (ParamInt("EffectSplit", 1) < 1) {
    CLog::Error("Buff DamageOverTime refused: \"EffectSplit\" must be at least 1");
    detachedOnAttach = true;
    Detach();
    return;
  }
  BuffDataPtr record = buffData();
  if (ParamBool("SnapShot", true)) {
    if (std::optional<CB_Damage> damage = SplitDamage(); damage && record) {
      // Only the amount and the type are kept. The tick rebuilds the rest from the record's caster
      // id and fixed arguments, so later changes to the caster do not alter it.
      record->ChangeParam([&damage](CSON& p) {
        p.SetInt("_DamagePerTick", damage->damage);
        p.SetInt("_DamageType", static_cast<int32_t>(damage->damageType));
      });
    }
  }
  std::shared_ptr<CSON> effect = ParamObject("Effect");
  const EB_EffectSource source = CB_DamageEffect::SourceName(effect.get(), "EffectSource", EB_EffectSource::BUFF);
  if (record) record->ChangeParam([source](CSON& p) { p.SetInt("_EffectSource", static_cast<int32_t>(source)); });
  if (IsDead()) return;
  WaitUpdateHud(unitObject());
  if (!IsDead()) WaitShowBuffText();
}

// The captured shared pointer keeps this buff alive until the step after the general tick has run,
// even if that tick removed it from its owner.
engine::IEnumerator CB_Buff_DamageOverTime::OnTick() {
  // The general tick counts the duration first; the tick that ends it still deals its damage.
  return CB_DamageEffect::After(CB_Buff_General::OnTick(), [self = shared_from_this(), this] {
    (void)self;
    UnitPtr owner = unitObject();
    if (!owner) return;
    std::optional<CB_Damage> damage;
    if (ParamBool("SnapShot", true)) {
      BuffDataPtr record = buffData();
      // With no stored snapshot the fallbacks make a heal of 0, so a buff attached without a
      // caster changes no hit points.
      damage = CB_Damage(record ? record->m_casterID : -1, ParamInt("_DamagePerTick", 0),
                         static_cast<EB_DamageType>(ParamInt("_DamageType", static_cast<int32_t>(EB_DamageType::HEAL))),
                         100, true);
    } else {
      damage = SplitDamage();
    }
    if (!damage) return;
    const auto source = static_cast<EB_EffectSource>(ParamInt("_EffectSource", static_cast<int32_t>(EB_EffectSource::BUFF)));
    // Asked before the damage lands, so buffs that the hit removes cannot change the answer.
    const bool refresh = IsTheLastUpdateHudBuffOnPhase(EBuffPhase::TICK);
    // Only CARD passes through as stored; any other source is applied as BUFF.
    std::shared_ptr<CB_DamageInfo> result =
        CB_DamageEffect::Apply(*owner, *damage, ActionNode(), source == EB_EffectSource::CARD ? source : EB_EffectSource::BUFF);
    if (ParamBool("ShowAnimation", true))
      CB_DamageEffect::PlayReaction(*owner, ParamBool("ShowDamageNumber", true) ? result.get() : nullptr);
    if (refresh) WaitUpdateHud(owner);
    // The use is counted after the damage, so the tick that reaches "Times" still deals its share.
    // A buff that its duration has ended is not counted again.
    if (!IsDead()) Triggered(true, nullptr, false);
  });
}

// A text that cannot be formatted is returned raw. Without a snapshot the number is computed now,
// so it follows the caster's current statuses.
std::optional<std::string> CB_Buff_DamageOverTime::GetDescText() {
  int32_t perTick = ParamInt("_DamagePerTick", 0);
  if (!ParamBool("SnapShot", true)) perTick = SplitDamage().value_or(CB_Damage()).damage;
  const CompositeFormat::Value args[] = {perTick};
  const std::string raw = GetRawDescText().value_or(std::string());
  return CompositeFormat::TryFormat(raw, args).value_or(raw);
}

// ---- OverHeal ----

void CB_Buff_OverHeal::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (!owner || !record) {
    Detach();
    return;
  }
  const int32_t r = owner->GetStatusInt("RawHpMax");
  const int32_t m = owner->GetStatusInt("HpMax");
  int32_t c = CB_DamageEffect::Truncate(static_cast<float>(r) * static_cast<float>(ParamInt("Percent", 0)) / 100.0f);
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(
      *owner, CB_Damage(record->m_casterID, c, EB_DamageType::HEAL, 100, true), ActionNode(), EB_EffectSource::BUFF);
  // A dead owner takes no heal and keeps no surplus.
  if (!result) {
    Detach();
    return;
  }
  // The applied heal may come back smaller than planned, and the surplus then follows the smaller
  // value. A larger one does not raise it.
  if (result->damage.damage < c) c = result->damage.damage;
  // A heal stops at the current maximum, so the surplus is written to the hit points directly.
  // With 1000 raw and 150 percent, c is 1500 and both "_hp" and "_armor" start there.
  if (m < c || r < c) {
    if (m < c) owner->m_hp = c;
    record->ChangeParam([c](CSON& p) {
      p.SetInt("_hp", c);
      p.SetInt("_armor", c);
      p.SetBoolean("_tempArmor", true);
    });
  }
  // "HpMax" was read above, before "_hp" existed; a cached value would hide the new maximum.
  owner->CleanAllCachedStatus();
  CB_DamageEffect::PlayReaction(*owner, ParamBool("ShowAnimation", true) ? result.get() : nullptr);
  WaitUpdateHud(owner);
  if (r >= c) Detach();
}

void CB_Buff_OverHeal::OnGetStatus(CSON::Element& output) {
  if (output.Key() != "HpMax" || !ParamBool("_tempArmor", false)) return;
  const int32_t hp = ParamInt("_hp", 0);
  // Raises the maximum but never lowers it, so a higher value from elsewhere stands.
  if (output.Int() < hp) output.Int(hp);
}

void CB_Buff_OverHeal::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  const EB_DamageType type = info.damage.damageType;
  if (type == EB_DamageType::HEAL || type == EB_DamageType::NONE) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  // From 1500, a hit of 300 leaves 1200, and "_hp" drops to 1200. A further 250 leaves 950, not
  // above the raw 1000, so the buff ends. "_armor" keeps the starting surplus as an upper bound
  // for "_hp".
  const int32_t hp = owner->m_hp;
  if (owner->GetStatusInt("RawHpMax") >= hp) {
    Detach();
  } else if (ParamInt("_armor", 0) >= hp) {
    if (BuffDataPtr record = buffData()) record->ChangeParam([hp](CSON& p) { p.SetInt("_hp", hp); });
  }
}
