/*
 * Turns effect data into a damage, sends it through the target's pipeline and asks the view for
 * the matching reaction. A buff picks the quality, lets the caster compute a CB_Damage, applies
 * it, and only then plays the reaction, because the reaction reads whether the unit is still
 * alive. The functions keep no state, and the sequencing helper at the end lets such work wait for
 * another hook's task.
 */
#include "battle/buffs/damage/CB_DamageEffect.h"

#include <cmath>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/CB_UnitObject.h"

EWeaponQuality CB_DamageEffect::Quality(const NodePtr& node, bool withWeaponQuality) {
  if (withWeaponQuality && node && node->actionContainer) return node->actionContainer->m_quality;
  return EWeaponQuality::NORMAL;
}

CB_Damage CB_DamageEffect::CasterDamage(CB_UnitObject& caster, const std::shared_ptr<CSON>& effect,
                                        EWeaponQuality quality) {
  // A missing effect is read as an empty object, so the reader's defaults still apply.
  std::shared_ptr<CSON> source = effect ? effect : std::make_shared<CSON>();
  std::shared_ptr<CActionEffectInfo> info = CActionReader::ReadActionEffectInfo(*source, quality);
  if (!info) info = std::make_shared<CActionEffectInfo>();
  return caster.GetDamage(*info);
}

CB_Damage CB_DamageEffect::BaseStatDamage(CB_UnitObject& caster, int32_t baseStat, EB_DamageType type, bool buffable) {
  CActionEffectInfo info;
  info.__BaseStat = baseStat;
  info.__Buffable = buffable;
  CB_Damage damage = caster.GetDamage(info);
  // Set after the caster's computation, so GetDamage works with the record's default type and not
  // with this one.
  damage.damageType = type;
  return damage;
}

EB_EffectSource CB_DamageEffect::SourceName(const CSON* from, std::string_view key, EB_EffectSource defaultValue) {
  if (!from) return defaultValue;
  std::optional<std::string> name = from->GetString(key);
  if (!name) return defaultValue;
  if (*name == "CARD") return EB_EffectSource::CARD;
  if (*name == "BUFF") return EB_EffectSource::BUFF;
  return defaultValue;
}

std::shared_ptr<CB_DamageInfo> CB_DamageEffect::Apply(CB_UnitObject& target, const CB_Damage& damage,
                                                      const NodePtr& node, EB_EffectSource source) {
  return target.Damage(std::make_shared<CB_DamageInfo>(damage, node, source));
}

void CB_DamageEffect::PlayReaction(CB_UnitObject& unit, const CB_DamageInfo* shown) {
  const bool dead = !unit.IsAlive();
  if (!shown) {
    CB_BuffStepRecorder::Reaction(unit.m_id, dead, std::nullopt, false);
    return;
  }
  // The number keeps its type and source, so a burn's number is drawn as fire, a heal as a heal.
  CB_BuffStepRecorder::Reaction(unit.m_id, dead, shown->damage.damage, static_cast<int32_t>(shown->damage.damageType),
                                static_cast<int32_t>(shown->source));
}

int32_t CB_DamageEffect::Truncate(float value) {
  const float t = std::trunc(value);
  // The negated comparison also catches NaN, which compares false with everything and becomes 0.
  if (!(t > -2147483648.0f)) return std::isnan(t) ? 0 : INT32_MIN;
  // As a float this limit rounds to 2147483648, so what passes, at most 2147483520, fits the cast.
  if (!(t < 2147483647.0f)) return INT32_MAX;
  return static_cast<int32_t>(t);
}

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame; references would
// dangle once After has returned. If the task is dropped before its end, the continuation does not
// run.
engine::IEnumerator RunThen(engine::IEnumerator hook, std::function<void()> then) {
  while (hook.MoveNext()) co_yield hook.Current();
  then();
}

}  // namespace

engine::IEnumerator CB_DamageEffect::After(engine::IEnumerator hook, std::function<void()> then) {
  if (!hook) {
    then();
    // Null tells the caller that nothing is left to wait for.
    return nullptr;
  }
  return RunThen(std::move(hook), std::move(then));
}
