/*
 * Works out the damage of an elemental buff and deals it as buff damage of the subclass's element.
 * AttachCore checks the parameters and, for a snapshot, stores the amount in "_DamageOnTrigger";
 * GetDamageDeal and GetDescText read it back, so it has to run before them. Without a snapshot the
 * amount is worked out anew from the caster at each use. Deal applies the result and plays its
 * effect.
 */
#include "battle/buffs/status/CB_Buff_Elemental.h"

#include "core/tasks/CB_Coroutine_Utility.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"

std::optional<CB_Damage> CB_Buff_Elemental::GetCurrentDamage() {
  BuffDataPtr record = buffData();
  UnitPtr caster = record ? record->CasterUnitObject() : nullptr;
  if (!caster) return std::nullopt;
  const EWeaponQuality quality = CB_DamageEffect::Quality(ActionNode(), ParamBool("WithWeaponQuality", false));
  CB_Damage damage = CB_DamageEffect::CasterDamage(*caster, Params(), quality);
  const float split = static_cast<float>(std::max(1, ParamInt("EffectSplit", 1)));
  // Each share is rounded up: 10 damage split by 3 gives 4. The split is held at 1 or more, so
  // there is no division by zero.
  const float c = std::ceil(static_cast<float>(damage.damage) / split);
  damage.damage = !(c < 2147483647.0f) ? INT32_MAX : (!(c > -2147483648.0f) ? INT32_MIN : static_cast<int32_t>(c));
  return damage;
}

std::shared_ptr<CB_DamageInfo> CB_Buff_Elemental::GetDamageDeal() {
  BuffDataPtr record = buffData();
  std::optional<CB_Damage> damage;
  if (ParamBool("SnapShot", true)) {
    // A snapshot needs no living caster object, only the stored amount; the live branch gives
    // nothing once the caster cannot be found.
    damage = CB_Damage(record ? record->m_casterID : -1, ParamInt("_DamageOnTrigger", 0), ElementType(), 100, true);
  } else {
    damage = GetCurrentDamage();
    if (damage) damage->damageType = ElementType();
  }
  if (!damage) return nullptr;
  return std::make_shared<CB_DamageInfo>(*damage, ActionNode(), EB_EffectSource::BUFF);
}

bool CB_Buff_Elemental::AttachCore() {
  if (ParamInt("EffectSplit", 1) < 1) {
    CLog::Error("Buff " + GetBuffClassName() + " refused: \"EffectSplit\" must be at least 1");
    detachedOnAttach = true;
    Detach();
    return false;
  }
  if (ParamBool("SnapShot", true)) {
    // If no caster is found, the damage of a default CB_Damage is stored instead.
    const int32_t amount = GetCurrentDamage().value_or(CB_Damage()).damage;
    if (BuffDataPtr record = buffData()) record->ChangeParam([amount](CSON& p) { p.SetInt("_DamageOnTrigger", amount); });
  }
  return true;
}

void CB_Buff_Elemental::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (!AttachCore()) return;
  WaitUpdateHud(unitObject());
  if (!IsDead()) WaitShowBuffText();
}

std::shared_ptr<CB_DamageInfo> CB_Buff_Elemental::Deal() {
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_DamageInfo> info = owner ? GetDamageDeal() : nullptr;
  if (!info) return nullptr;
  // Asked before the damage is dealt, since the damage can change which buffs the unit still has.
  const bool refresh = IsTheLastUpdateHudBuffOnPhase(EBuffPhase::TICK);
  std::shared_ptr<CB_DamageInfo> result = owner->Damage(info);
  SpawnEffect("ON_BUFF_TRIGGER");
  // The reaction and its number come once the trigger's effect has played to its end.
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  // A living unit whose health status is anything but "Healthy" gets no reaction here.
  if (owner->GetStatusString("Health") == "Healthy" || !owner->IsAlive()) CB_DamageEffect::PlayReaction(*owner, result.get());
  if (refresh) WaitUpdateHud(owner);
  return result;
}

std::optional<std::string> CB_Buff_Elemental::GetDescText() {
  int32_t amount = ParamInt("_DamageOnTrigger", 0);
  if (!ParamBool("SnapShot", true)) amount = GetCurrentDamage().value_or(CB_Damage()).damage;
  const CompositeFormat::Value args[] = {amount};
  const std::string raw = GetRawDescText().value_or(std::string());
  // Text that cannot be formatted is shown unformatted rather than dropped.
  return CompositeFormat::TryFormat(raw, args).value_or(raw);
}
