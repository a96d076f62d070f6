#include "battle/buffs/damage/CB_Buff_InstantDamage.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using UnitPtr = CB_Buff::UnitPtr;

// The caster that computes the amount, or null (then the buff only detaches).
UnitPtr Caster(CB_Buff& buff) {
  auto record = buff.buffData();
  return record ? record->CasterUnitObject() : nullptr;
}

// The owner and the caster of an instant buff; with either missing the buff only detaches.
bool OwnerAndCaster(CB_Buff& buff, UnitPtr& owner, UnitPtr& caster) {
  owner = buff.unitObject();
  caster = Caster(buff);
  if (owner && caster) return true;
  buff.Detach();
  return false;
}

}  // namespace

void CB_Buff_Damage::OnAttach() {
  // The amount lands even when the stacking rule has just removed this buff: the rule decides
  // what stays attached, and an instant effect keeps nothing attached.
  CB_Buff_General::OnAttach();
  UnitPtr owner, caster;
  if (!OwnerAndCaster(*this, owner, caster)) return;
  std::shared_ptr<CSON> effect = ParamObject("Effect");
  const EWeaponQuality quality = CB_DamageEffect::Quality(ActionNode(), ParamBool("WithWeaponQuality", false));
  const CB_Damage damage = CB_DamageEffect::CasterDamage(*caster, effect, quality);
  const NodePtr node = ActionNode() && ActionNode()->actionContainer ? ActionNode() : nullptr;
  const EB_EffectSource source = CB_DamageEffect::SourceName(effect.get(), "EffectSource", EB_EffectSource::BUFF);
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(*owner, damage, node, source);
  if (ParamBool("ShowAnimation", true))
    CB_DamageEffect::PlayReaction(*owner, ParamBool("ShowDamageNumber", true) ? result.get() : nullptr);
  WaitUpdateHud(owner);
  Detach();
}

void CB_Buff_Heal::OnAttach() {
  // The amount lands even when the stacking rule has just removed this buff: the rule decides
  // what stays attached, and an instant effect keeps nothing attached.
  CB_Buff_General::OnAttach();
  UnitPtr owner, caster;
  if (!OwnerAndCaster(*this, owner, caster)) return;
  CB_Damage damage = CB_DamageEffect::CasterDamage(*caster, ParamObject("Effect"), EWeaponQuality::NORMAL);
  damage.damageType = EB_DamageType::HEAL;
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(*owner, damage, ActionNode(), EB_EffectSource::BUFF);
  Detach();
  CB_DamageEffect::PlayReaction(*owner, result.get());
  WaitUpdateHud(owner);
}

EB_DamageType CB_Buff_DamagePercent::DamageTypeOf(std::string_view name) {
  const EB_DamageType type = CActionReader::DamageTypeOf(name);
  switch (type) {
    case EB_DamageType::PHYISCAL_DAMAGE:
    case EB_DamageType::MAGICAL_DAMAGE:
    case EB_DamageType::FIRE_DAMAGE:
    case EB_DamageType::WATER_DAMAGE:
    case EB_DamageType::ELECTRICAL_DAMAGE:
    case EB_DamageType::TOXIC_DAMAGE:
    case EB_DamageType::EROSION_DAMAGE: return type;
    default: return EB_DamageType::REAL_DAMAGE;
  }
}

void CB_Buff_DamagePercent::OnAttach() {
  // The amount lands even when the stacking rule has just removed this buff: the rule decides
  // what stays attached, and an instant effect keeps nothing attached.
  CB_Buff_General::OnAttach();
  UnitPtr owner, caster;
  if (!OwnerAndCaster(*this, owner, caster)) return;
  const bool current = ParamEnumName("PercentMode", EPercentMode::MAX) == EPercentMode::CURRENT;
  const float of = static_cast<float>(owner->GetStatusInt(current ? "Hp" : "HpMax"));
  const int32_t x = CB_DamageEffect::Truncate(of * static_cast<float>(ParamInt("Percent", 0)) / 100.0f);
  const int32_t baseStat = static_cast<int32_t>(static_cast<uint32_t>(ParamInt("BaseStat", 0)) + static_cast<uint32_t>(x));
  const CB_Damage damage = CB_DamageEffect::BaseStatDamage(*caster, baseStat, DamageTypeOf(ParamString("DamageType", "Real")),
                                                           ParamBool("Buffable", true));
  const EB_EffectSource source = ParamEnumName("DamageSource", EB_EffectSource::BUFF);
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(*owner, damage, ActionNode(), source);
  Detach();
  if (ParamBool("ShowAnimation", true))
    CB_DamageEffect::PlayReaction(*owner, ParamBool("ShowDamageNumber", true) ? result.get() : nullptr);
  WaitUpdateHud(owner);
}

void CB_Buff_HealPercent::OnAttach() {
  // The amount lands even when the stacking rule has just removed this buff: the rule decides
  // what stays attached, and an instant effect keeps nothing attached.
  CB_Buff_General::OnAttach();
  UnitPtr owner, caster;
  if (!OwnerAndCaster(*this, owner, caster)) return;
  const bool raw = ParamEnum("HpMode", EHpMode::HP_MAX) == EHpMode::RAW_HP_MAX;
  const int32_t m = owner->GetStatusInt(raw ? "RawHpMax" : "HpMax");
  const int32_t amount = CB_DamageEffect::Truncate(ParamFloat("Percent", 0.0f) / 100.0f * static_cast<float>(m));
  const CB_Damage damage = CB_DamageEffect::BaseStatDamage(*caster, amount, EB_DamageType::HEAL, true);
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(*owner, damage, ActionNode(), EB_EffectSource::BUFF);
  Detach();
  if (ParamBool("ShowAnimation", true)) CB_DamageEffect::PlayReaction(*owner, result.get());
  WaitUpdateHud(owner);
}

void CB_Buff_DamageToPercent::OnAttach() {
  // The amount lands even when the stacking rule has just removed this buff: the rule decides
  // what stays attached, and an instant effect keeps nothing attached.
  CB_Buff_General::OnAttach();
  UnitPtr owner, caster;
  if (!OwnerAndCaster(*this, owner, caster)) return;
  const int32_t target = CB_DamageEffect::Truncate(static_cast<float>(ParamInt("Percent", 0)) / 100.0f *
                                                   static_cast<float>(owner->GetStatusInt("HpMax")));
  const int64_t hp = owner->m_hp;
  EB_DamageType type = EB_DamageType::REAL_DAMAGE;
  int64_t amount = 0;
  if (hp >= target) {
    amount = hp - target;
  } else if (ParamBool("CanHeal", true)) {
    type = EB_DamageType::HEAL;
    amount = target - hp;
  }
  const CB_Damage damage = CB_DamageEffect::BaseStatDamage(
      *caster, static_cast<int32_t>(std::clamp<int64_t>(amount, 0, INT32_MAX)), type, ParamBool("Buffable", true));
  const EB_EffectSource source = ParamEnum("DamageSource", EB_EffectSource::BUFF);
  std::shared_ptr<CB_DamageInfo> result = CB_DamageEffect::Apply(*owner, damage, ActionNode(), source);
  Detach();
  if (ParamBool("ShowAnimation", true)) CB_DamageEffect::PlayReaction(*owner, result.get());
  WaitUpdateHud(owner);
}

void CB_Buff_SetHp::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) {
    Detach();
    return;
  }
  const int32_t m = owner->GetStatusInt("HpMax");
  std::shared_ptr<CSON> params = Params();
  if (params && params->ContainsKey("BaseStat")) {
    owner->m_hp = std::min(ParamInt("BaseStat", m), m);
  } else if (params && params->ContainsKey("Percent")) {
    const float percent = ParamFloat("Percent", 0.0f);
    const float mf = static_cast<float>(m);
    owner->m_hp = CB_DamageEffect::Truncate(std::floor(std::min(mf, percent * mf / 100.0f)));
  }
  owner->CleanAllCachedStatus();
  Detach();
  if (ParamBool("ShowAnimation", true)) WaitUpdateHud(owner);
}

void CB_Buff_Kill::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  CB_Manager* manager = CB_Manager::Instance();
  const bool simulated = manager && (manager->GameMode() == CB_Manager::EGameMode::SIMULATOR ||
                                     manager->WorldMode() == CB_Manager::EWorldMode::MOCK);
  if (owner && !simulated) {
    owner->m_hp = 0;
    owner->m_status->SetString("Health", std::string("Dead"));
    owner->Kill();
    owner->CleanCachedStatus("Health");
    if (ParamBool("PlayAnimation", true)) CB_DamageEffect::PlayReaction(*owner, nullptr);
  }
  Detach();
}

void CB_Buff_Kill::OnGetStatus(CSON::Element& output) {
  if (output.Key() == "Health") output.String(std::optional<std::string>("Dead"));
}

void CB_Buff_MakeFaint::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (UnitPtr owner = unitObject()) owner->Faint();
  Detach();
}
