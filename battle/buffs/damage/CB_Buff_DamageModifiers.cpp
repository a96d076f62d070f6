/*
 * Rewrites the amount of a hit or heal in place while it passes through its damager's and target's
 * hooks, and answers some hits with child buffs. Apart from one hook of Protect, each hook runs
 * the general version first, then filters by damage type, source or both, and only then acts.
 * Where a change and the counting of its use fall in different hooks, a flag in the parameters or
 * a repeated filter links them. Parameters are written through the buff's record, and the write is
 * skipped when there is none. Texts are filled from the same parameters.
 */
#include "battle/buffs/damage/CB_Buff_DamageModifiers.h"

#include <cmath>
#include <cstdlib>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"

namespace {

using DT = EB_DamageType;

// Rests on the numeric order of the enum: values 0 to 7 count as damage. HEAL lies outside, so an
// empty filter does not catch heals.
bool IsDamageRange(DT type) {
  const auto v = static_cast<int32_t>(type);
  return v >= 0 && v <= 7;
}

// Matches the exact spelling, case included. The first entry with the filter's name decides: "Fir"
// against water damage returns false at once. An unknown name matches nothing, so a misspelt
// filter switches a buff off instead of widening it.
bool ElementMatches(std::string_view filter, DT type) {
  static constexpr std::pair<const char*, DT> kNames[] = {
      {"Phy", DT::PHYISCAL_DAMAGE}, {"Mag", DT::MAGICAL_DAMAGE},    {"Fir", DT::FIRE_DAMAGE}, {"Wat", DT::WATER_DAMAGE},
      {"Ele", DT::ELECTRICAL_DAMAGE}, {"Tox", DT::TOXIC_DAMAGE}, {"Ero", DT::EROSION_DAMAGE}};
  for (const auto& [name, t] : kNames)
    if (filter == name) return type == t;
  return false;
}

// The owner's HUD, then its floating text.
void ShowAttached(CB_Buff_General& buff) {
  // A buff that is already dead once the general attach has run shows nothing.
  if (buff.IsDead()) return;
  CB_Buff_General::WaitUpdateHud(buff.unitObject());
  buff.WaitShowBuffText();
}

// The localised name of the buff's damage type text.
std::string TypeName(const std::string& typeText) { return CLocalizationManager::GetString({"Game", "Damage", typeText, "Name"}); }

// If the text cannot be formatted it is returned as it is, placeholders included, so a bad
// translation does not leave the text blank.
std::string Fill(const std::string& format, std::span<const CompositeFormat::Value> args) {
  return CompositeFormat::TryFormat(format, args).value_or(format);
}

// The product of a float and an amount, truncated toward zero.
int32_t Scaled(float factor, int32_t amount) { return CB_DamageEffect::Truncate(factor * static_cast<float>(amount)); }

int32_t CeilToInt(float value) {
  const float c = std::ceil(value);
  // The comparison is negated so that NaN, which fails every comparison, lands here too and
  // becomes 0. Other values that get here are at or below the lower limit.
  if (!(c > -2147483648.0f)) return std::isnan(c) ? 0 : INT32_MIN;
  // As a float this limit rounds up to 2147483648, so any value that passes is small enough for
  // the cast.
  if (!(c < 2147483647.0f)) return INT32_MAX;
  return static_cast<int32_t>(c);
}

}  // namespace

// ---- AttackChange ----

bool CB_Buff_AttackChange::TypeMatches(std::string_view filter, EB_DamageType type) {
  if (filter.empty()) return IsDamageRange(type);
  return ElementMatches(filter, type);
}

void CB_Buff_AttackChange::OnAttach() {
  CB_Buff_General::OnAttach();
  ShowAttached(*this);
}

void CB_Buff_AttackChange::OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeDamage(target, info);
  // Damage marked as not buffable passes unscaled and does not set the flag, so it costs no use.
  if (!info.damage.buffable) return;
  // Without the parameter only card damage is scaled.
  switch (ParamEnumName("EffectSource", EEffectSource::CARD)) {
    case EEffectSource::ANY: break;
    case EEffectSource::CARD:
      if (info.source != EB_EffectSource::CARD) return;
      break;
    case EEffectSource::BUFF:
      if (info.source != EB_EffectSource::BUFF) return;
      break;
  }
  if (!TypeMatches(ParamString("DamageType", ""), info.damage.damageType)) return;
  // Percent 50 on 25 damage gives 1.5 * 25 = 37.5, cut to 37. Percent -50 on 5 gives 2.5, cut to
  // 2.
  info.damage.damage = Scaled(ParamFloat("Percent", 1.0f) / 100.0f + 1.0f, info.damage.damage);
  // Only marks that this action was affected. Several hits set the same flag, so together they
  // cost one use when the action ends.
  if (BuffDataPtr record = buffData()) record->ChangeParam([](CSON& p) { p.SetBoolean("_damaged", true); });
}

engine::IEnumerator CB_Buff_AttackChange::OnAfterSelfAction(const NodePtr& node) {
  // The lambda runs after the general coroutine, possibly frames later. It uses this, so the
  // captured shared pointer keeps the buff alive until then.
  return CB_DamageEffect::After(CB_Buff_General::OnAfterSelfAction(node), [self = shared_from_this(), this] {
    (void)self;
    if (IsDead() || !ParamBool("_damaged", false)) return;
    // Cleared before the use is counted, so a following action that scales no damage does not
    // count again.
    if (BuffDataPtr record = buffData()) record->ChangeParam([](CSON& p) { p.SetBoolean("_damaged", false); });
    Triggered(true, nullptr, true);
  });
}

std::optional<std::string> CB_Buff_AttackChange::GetNameText() {
  const CompositeFormat::Value args[] = {TypeName(ParamString("DamageType", ""))};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_AttackChange::GetDescText() {
  // The sign is dropped: Percent -20 is shown as 20, so the wording of the text has to say whether
  // damage rises or falls.
  const CompositeFormat::Value args[] = {std::fabs(ParamFloat("Percent", 1.0f)), TypeName(ParamString("DamageType", ""))};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- HealChange ----

void CB_Buff_HealChange::OnAttach() {
  CB_Buff_General::OnAttach();
  WaitUpdateHud(unitObject());
}

void CB_Buff_HealChange::OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeDamage(target, info);
  if (info.source != EB_EffectSource::CARD || info.damage.damageType != EB_DamageType::HEAL) return;
  // Percent is read as a whole number here and defaults to 0, which leaves the heal as it is.
  // Percent 50 on a heal of 15 gives 22.5, cut to 22.
  info.damage.damage = Scaled(static_cast<float>(ParamInt("Percent", 0)) / 100.0f + 1.0f, info.damage.damage);
  // The use is counted in the hook itself, so a card that heals three units through three calls
  // costs three uses, unlike AttackChange with its one per action.
  Triggered(true, nullptr, true);
}

// ---- Protect ----

bool CB_Buff_Protect::TypeMatches(std::string_view filter, EB_DamageType type) {
  if (filter.empty()) return IsDamageRange(type);
  if (filter == "Phy") return type == EB_DamageType::PHYISCAL_DAMAGE;
  if (filter == "Mag") return type == EB_DamageType::MAGICAL_DAMAGE;
  return false;
}

void CB_Buff_Protect::OnAttach() {
  CB_Buff_General::OnAttach();
  ShowAttached(*this);
}

void CB_Buff_Protect::OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeBeingDamage(damager, info);
  if (!TypeMatches(ParamString("DamageType", ""), info.damage.damageType)) return;
  // Blocks hits from any source, buffs included, since only the type is checked. Hooks that run
  // later see 0: a DamageLimit that then handles the hit subtracts nothing from its buffer.
  info.damage.damage = 0;
  if (BuffDataPtr record = buffData()) record->ChangeParam([](CSON& p) { p.SetBoolean("_trigger", true); });
}

void CB_Buff_Protect::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  // Unlike the others, the general hook's effect is not played here: the block plays the trigger.
  if (!ParamBool("_trigger", false)) return;
  // The type is checked again, so a hit of another type that follows a blocked one is neither
  // answered nor counted.
  if (!TypeMatches(ParamString("DamageType", ""), info.damage.damageType)) return;
  // The attacker gets its child buffs before the use is counted. A hit without a damager still
  // costs a use.
  if (damager) AttachBuffToTargets(damager);
  Triggered(true, nullptr, true);
}

std::optional<std::string> CB_Buff_Protect::GetNameText() {
  const CompositeFormat::Value args[] = {TypeName(ParamString("DamageType", ""))};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_Protect::GetDescText() {
  const CompositeFormat::Value args[] = {TypeName(ParamString("DamageType", ""))};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- DamageReduction ----

bool CB_Buff_DamageReduction::TypeMatches(std::string_view filter, EB_DamageType type) {
  if (filter.empty()) return IsDamageRange(type);
  // Heals have to be asked for by name; with this filter the buff scales incoming healing instead
  // of damage.
  if (filter == "Heal") return type == EB_DamageType::HEAL;
  return ElementMatches(filter, type);
}

bool CB_Buff_DamageReduction::SourceMatches(EDamageSource filter, EB_EffectSource source) {
  switch (filter) {
    case EDamageSource::ALL: return true;
    case EDamageSource::CARD: return source == EB_EffectSource::CARD;
    case EDamageSource::BUFF: return source == EB_EffectSource::BUFF;
  }
  // Reached only by a filter value outside the three enumerators.
  return false;
}

void CB_Buff_DamageReduction::OnAttach() {
  CB_Buff_General::OnAttach();
  ShowAttached(*this);
}

void CB_Buff_DamageReduction::OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeingDamage(damager, info);
  if (!TypeMatches(ParamString("DamageType", ""), info.damage.damageType)) return;
  if (!SourceMatches(ParamEnumName("DamageSource", EDamageSource::CARD), info.source)) return;
  // Percent -30 on 15 gives 70 * 15 / 100 = 10.5, raised to 11; on 1 it gives 0.7, raised to 1, so
  // a small hit is not reduced to nothing. Multiplying before dividing matters: a factor rounded
  // first could land just above a whole number and be pushed up by one.
  info.damage.damage = CeilToInt((ParamFloat("Percent", 1.0f) + 100.0f) * static_cast<float>(info.damage.damage) / 100.0f);
}

void CB_Buff_DamageReduction::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  // No flag links the two hooks, so the same filters are applied again. A matching hit counts as a
  // use even if rounding left its amount unchanged.
  if (!TypeMatches(ParamString("DamageType", ""), info.damage.damageType)) return;
  if (!SourceMatches(ParamEnumName("DamageSource", EDamageSource::CARD), info.source)) return;
  Triggered(true, nullptr, true);
}

std::optional<std::string> CB_Buff_DamageReduction::GetNameText() {
  const CompositeFormat::Value args[] = {TypeName(ParamString("DamageType", ""))};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_DamageReduction::GetDescText() {
  const CompositeFormat::Value args[] = {std::fabs(ParamFloat("Percent", 1.0f)), TypeName(ParamString("DamageType", ""))};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- DamageLimit ----

void CB_Buff_DamageLimit::OnAttach() {
  CB_Buff_General::OnAttach();
  const int32_t limit = ParamInt("DamageLimit", 1);
  // The remaining allowance gets a key of its own, so DamageLimit keeps the configured total for
  // the description.
  if (BuffDataPtr record = buffData()) record->ChangeParam([limit](CSON& p) { p.SetInt("_damageBuffer", limit); });
  ShowAttached(*this);
}

// Shared by both damage hooks so that they agree on which hits count. It follows DamageReduction's
// rules: "Heal" is a valid filter, and without DamageSource only card hits pass.
bool CB_Buff_DamageLimit::Passes(const CB_DamageInfo& info) {
  return CB_Buff_DamageReduction::TypeMatches(ParamString("DamageType", ""), info.damage.damageType) &&
         CB_Buff_DamageReduction::SourceMatches(ParamEnumName("DamageSource", EDamageSource::CARD), info.source);
}

void CB_Buff_DamageLimit::OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeingDamage(damager, info);
  if (!Passes(info)) return;
  const int32_t buffer = ParamInt("_damageBuffer", 1);
  const int32_t damage = info.damage.damage;
  BuffDataPtr record = buffData();
  // The hit fits and passes whole. With a limit of 10, a hit of 4 leaves 6.
  if (buffer >= damage) {
    // Subtracted in 64 bits and capped, because a negative amount adds to the buffer and could
    // overflow. The result cannot fall below 0 in this branch.
    const int32_t left = static_cast<int32_t>(int64_t{buffer} - damage > INT32_MAX ? INT32_MAX : int64_t{buffer} - damage);
    if (record) record->ChangeParam([left](CSON& p) { p.SetInt("_damageBuffer", left); });
    return;
  }
  if (record) record->ChangeParam([](CSON& p) { p.SetInt("_damageBuffer", 0); });
  // Only the rest of the buffer gets through: with 6 left, a hit of 9 becomes 6, and a following
  // hit of 3 becomes 0.
  info.damage.damage = buffer;
  // Hits that find the buffer already empty are still cut to 0 but not answered, so the attacker
  // does not get the child buffs again for each of them.
  if (buffer > 0 && damager) AttachBuffToTargets(damager);
}

void CB_Buff_DamageLimit::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  // Any hit that passes the filter counts as a use, whether it was cut or not.
  if (Passes(info)) Triggered(true, nullptr, true);
}

std::optional<std::string> CB_Buff_DamageLimit::GetNameText() {
  const CompositeFormat::Value args[] = {TypeName(ParamString("DamageType", ""))};
  return Fill(CB_Buff_General::GetNameText().value_or(std::string()), args);
}

std::optional<std::string> CB_Buff_DamageLimit::GetDescText() {
  const CompositeFormat::Value args[] = {ParamInt("DamageLimit", 1), TypeName(ParamString("DamageType", ""))};
  return Fill(GetRawDescText().value_or(std::string()), args);
}

// ---- DamageBonus ----

bool CB_Buff_DamageBonus::TypeMatches(EDamageType filter, EB_DamageType type) {
  // Indexed by the filter's numeric value, so the order must follow EDamageType: a type inserted
  // in one needs the same place in the other.
  static constexpr DT kTypes[] = {DT::PHYISCAL_DAMAGE,   DT::MAGICAL_DAMAGE, DT::FIRE_DAMAGE, DT::WATER_DAMAGE,
                                  DT::ELECTRICAL_DAMAGE, DT::TOXIC_DAMAGE,   DT::REAL_DAMAGE, DT::HEAL};
  // Handled before the lookup because AnyDmg is 8, one past the table's last index.
  if (filter == EDamageType::AnyDmg) {
    const auto v = static_cast<int32_t>(type);
    // Stops at 6, where IsDamageRange goes on to 7, so a type with value 7 passes the empty filter
    // of the other buffs but not AnyDmg.
    return v >= 0 && v <= 6;
  }
  return type == kTypes[static_cast<int32_t>(filter)];
}

void CB_Buff_DamageBonus::OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterDamage(target, info);
  // The key is the one the incoming-damage buffs use, but the values are those of EEffectSource,
  // so the wildcard is ANY and not ALL.
  switch (ParamEnumName("DamageSource", EEffectSource::CARD)) {
    case EEffectSource::ANY: break;
    case EEffectSource::CARD:
      if (info.source != EB_EffectSource::CARD) return;
      break;
    case EEffectSource::BUFF:
      if (info.source != EB_EffectSource::BUFF) return;
      break;
  }
  const int32_t dealt = info.damage.damage;
  // By default a hit that was reduced to 0 gives no bonus.
  if (dealt < ParamInt("MinDamage", 1)) return;
  if (!TypeMatches(ParamEnumName("DamageType", EDamageType::AnyDmg), info.damage.damageType)) return;
  // Percent is a plain factor here, not divided by 100: 0.5 on 20 damage gives 10.
  float v = ParamFloat("Percent", 1.0f) * static_cast<float>(dealt);
  if (std::optional<std::string> key = ParamString("DividedBySelfStat")) {
    UnitPtr owner = unitObject();
    const float by = owner ? owner->GetStatusFloat(*key, 1.0f) : 1.0f;
    // A divisor of 0 would turn every bonus into the integer limit: it counts as no divisor.
    if (by != 0.0f) v = v / by;
  }
  // Continuing with 10 and a stat of 4, the quotient 2.5 becomes 3 under the default CEIL.
  const int32_t n = CMath::RoundValue(v, ParamEnumName("Round", CMath::ERound::CEIL));
  std::shared_ptr<CSON> list = ParamArray("Buff");
  if (list) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      CSON::ElementPtr e = list->Item(i);
      // Entries that are not objects are passed over and stay in the list unchanged.
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      std::shared_ptr<CSON> entry = e->Object();
      if (!entry) continue;
      std::shared_ptr<CSON> effect = entry->GetObject("Effect");
      if (!effect) effect = std::make_shared<CSON>();
      // The amount goes both into Effect, created if absent, and onto the entry itself. It
      // replaces the previous hit's value, so bonuses do not add up in the parameters.
      effect->SetInt("BaseStat", n);
      entry->SetObject("Effect", effect);
      entry->SetInt("BaseStat", n);
    }
    if (BuffDataPtr record = buffData()) record->ChangeParam([&list](CSON& p) { p.SetArray("Buff", list); });
  }
  // The list is handed over directly, so the new amounts are used even when there was no record to
  // store them in.
  if (target) AttachBuffToTargets(target, list);
}
