/*
 * Fixes a toxin's damage when it is attached and deals that amount at the owner's turn ends.
 * OnAttach computes the amount and its cap once and stores them as "_Damage" and "_MaxDamage" in
 * the buff's parameters, which the turn end, the description and the modifier then read. Each turn
 * end also raises "_EffectiveTurn", which limits how far ModifyDuration may lengthen the toxin.
 * ToxinModifier walks the living toxins on its owner, changes both values on each, and detaches
 * itself.
 */
#include "battle/buffs/status/CB_Buff_Toxin.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"

void CB_Buff_Toxin::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  // A split below 1 is refused before an amount is computed. A missing value counts as 1.
  if (ParamInt("EffectSplit", 1) < 1) {
    CLog::Error("Buff Toxin refused: \"EffectSplit\" must be at least 1");
    detachedOnAttach = true;
    Detach();
    return;
  }
  const int32_t amount = GetCurrentDamage().value_or(CB_Damage()).damage;
  // An amount of 40 with a MaxMultiple of 1.5 gives a cap of 60.
  const int32_t maxDamage = CB_DamageEffect::Truncate(ParamFloat("MaxMultiple", 1.0f) * static_cast<float>(amount));
  if (BuffDataPtr record = buffData()) record->ChangeParam([amount, maxDamage](CSON& p) {
      p.SetInt("_MaxDamage", maxDamage);
      p.SetInt("_Damage", amount);
    });
  WaitUpdateHud(unitObject());
  if (!IsDead()) WaitShowBuffText();
}

engine::IEnumerator CB_Buff_Toxin::OnSelfTurnEnd() {
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (owner && record) {
    // The caster gives the damager, faint multiple and buffable flag; a caster that has left the
    // battle still deals the fixed amount in its name.
    CB_Damage damage(record->m_casterID, 0, EB_DamageType::TOXIC_DAMAGE, 100, true);
    if (UnitPtr caster = record->CasterUnitObject())
      damage = CB_DamageEffect::CasterDamage(*caster, Params(), EWeaponQuality::NORMAL);
    // These two assignments must follow CasterDamage, which replaces the whole structure. They put
    // back the toxic type and the amount fixed at attach, so the caster's present strength does
    // not count.
    damage.damageType = EB_DamageType::TOXIC_DAMAGE;
    damage.damage = ParamInt("_Damage", 1);
    // Asked before the hit, so that nothing the damage does to the unit or its buffs can change
    // the answer.
    const bool refresh = IsTheLastUpdateHudBuffOnPhase(EBuffPhase::SELF_TURN_END);
    std::shared_ptr<CB_DamageInfo> result = owner->Damage(std::make_shared<CB_DamageInfo>(damage, ActionNode(), EB_EffectSource::BUFF));
    CB_DamageEffect::PlayReaction(*owner, result.get());
    if (refresh) WaitUpdateHud(owner);
    // The damage may have ended this buff, so it is checked again before triggering.
    if (!IsDead()) Triggered(true, nullptr, false);
    const int32_t turns = ParamInt("_EffectiveTurn", 0);
    // Counts turns dealt and stays at INT32_MAX rather than wrapping round.
    record->ChangeParam([turns](CSON& p) { p.SetInt("_EffectiveTurn", turns == INT32_MAX ? turns : turns + 1); });
  }
  return CB_Buff_General::OnSelfTurnEnd();
}

std::optional<std::string> CB_Buff_Toxin::GetDescText() {
  const CompositeFormat::Value args[] = {ParamInt("_Damage", 1)};
  const std::string raw = GetRawDescText().value_or(std::string());
  return CompositeFormat::TryFormat(raw, args).value_or(raw);
}

bool CB_Buff_Toxin::ModifyDamage(int32_t percent) {
  const int32_t before = ParamInt("_Damage", 1);
  // 50 percent of 45 is 22.5, which becomes 22. At 60 with a cap of 60, 150 percent gives 90, is
  // held at 60, and the method reports no change.
  const int32_t scaled = CB_DamageEffect::Truncate(std::floor(static_cast<float>(percent) * static_cast<float>(before) / 100.0f));
  const int32_t after = std::min(scaled, ParamInt("_MaxDamage", 1));
  if (BuffDataPtr record = buffData()) record->ChangeParam([after](CSON& p) { p.SetInt("_Damage", after); });
  return after != before;
}

bool CB_Buff_Toxin::ModifyDuration(int32_t turns) {
  if (!GeneralBuffInfo || GeneralBuffInfo->DurationType != EDurationType::Turn) return false;
  int32_t& duration = GeneralBuffInfo->Duration;
  // With MaxTurn 10, 4 turns dealt and 3 remaining, the room is 3, so asking for 5 more gives a
  // duration of 6. The room is held at zero or more so that a lengthening cannot turn into a
  // shortening, while negative turns pass the minimum untouched.
  const int64_t room = std::max<int64_t>(0, int64_t{ParamInt("MaxTurn", 10)} - ParamInt("_EffectiveTurn", 0) - duration);
  const int64_t add = std::min<int64_t>(room, turns);
  const int32_t before = duration;
  duration = static_cast<int32_t>(std::clamp<int64_t>(int64_t{duration} + add, INT32_MIN, INT32_MAX));
  return duration != before;
}

void CB_Buff_ToxinModifier::OnAttach() {
  // The defaults, 100 percent and 0 turns, ask for no change.
  const int32_t stat = ParamInt("Stat", 100);
  const int32_t turn = ParamInt("Turn", 0);
  UnitPtr owner = unitObject();
  bool found = false;
  bool changed = false;
  if (owner) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnit(*owner, "Toxin")) {
      auto* toxin = dynamic_cast<CB_Buff_Toxin*>(record->m_buff().get());
      if (!toxin || record->IsBuffDead()) continue;
      found = true;
      // Both results are stored before being combined. Joining the calls directly with || would
      // skip the duration whenever the damage had changed.
      const bool damageChanged = toxin->ModifyDamage(stat);
      const bool durationChanged = toxin->ModifyDuration(turn);
      changed = changed || damageChanged || durationChanged;
    }
  }
  CB_Buff_General::OnAttach();
  if (owner) WaitUpdateHud(owner);
  // Finding a living toxin is enough to trigger, even if its caps left it unchanged. The buff text
  // needs an actual change.
  if (found && !IsDead()) Triggered(true, owner, true);
  if (changed) WaitShowBuffText();
  Detach();
}
