// Every change of a unit's hit points by an action or a buff: the damage record built from the
// attacker's stats, mitigated by the target's defence or resistance (or turned into healing), seen
// by the buffs of the attacker, the target and every unit at fixed points before and after; then
// fainting and the death of a unit.
#include <cmath>
#include <limits>

#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitHitRelay.h"
#include "battle/units/CB_UnitObject.h"

namespace {

using BuffDataPtr = CB_UnitObject::BuffDataPtr;
using UnitPtr = CB_UnitObject::UnitPtr;

// A single-precision result as a whole number, saturated instead of overflowing.
int32_t ToInt(float value) {
  // Converting NaN or a value outside the range to an integer is undefined in C++, so these cases
  // are settled before the cast.
  if (std::isnan(value)) return 0;
  // This is the largest float below 2^31; it and everything above become the largest int32_t.
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The units of the current world in world order; outside a battle, the target and the damager.
std::vector<UnitPtr> WorldUnits(const UnitPtr& target, const UnitPtr& damager) {
  // The list is the caller's own, so a hook that adds or removes units does not disturb the walk
  // over it.
  std::vector<UnitPtr> units;
  CB_Manager* manager = CB_Manager::Instance();
  if (CB_WorldData* world = manager ? manager->WorldData() : nullptr) {
    world->GetAllUnits(units);
  } else {
    units.push_back(target);
    // A unit that hits itself is listed once, or its buffs would hear the same event twice.
    if (damager && damager.get() != target.get()) units.push_back(damager);
  }
  return units;
}

// Each buff of the unit, by the safe iteration, through the given call.
template <class Call>
void EachBuff(CB_UnitObject& unit, Call call) {
  CB_Buff::LoopBuffData(unit.m_buff, [&call](const BuffDataPtr& r) {
    if (const auto& buff = r->m_buff()) call(*buff);
  });
}

// The test relies on the order of the enumerators: HEAL and NONE have to stay outside this range,
// since Damage() takes whatever lies inside it as a loss of hit points.
bool IsHitType(EB_DamageType type) {
  return static_cast<int32_t>(type) >= static_cast<int32_t>(EB_DamageType::REAL_DAMAGE) &&
         static_cast<int32_t>(type) <= static_cast<int32_t>(EB_DamageType::EROSION_DAMAGE);
}

// Null for a type without a resistance; Damage() asks only for the five types listed here, so it
// never passes a null key on.
const char* ResistanceKey(EB_DamageType type) {
  switch (type) {
    case EB_DamageType::FIRE_DAMAGE: return "FirRes";
    case EB_DamageType::WATER_DAMAGE: return "WatRes";
    case EB_DamageType::TOXIC_DAMAGE: return "ToxRes";
    case EB_DamageType::ELECTRICAL_DAMAGE: return "EleRes";
    case EB_DamageType::EROSION_DAMAGE: return "EroRes";
    default: return nullptr;
  }
}

}  // namespace

// Adds the weighted stats to the base and cuts the fraction off. Str 51 at 1.5, Int 20 at 0.5 and
// a base of 10 give 76.5 + 10 + 10 = 96.5, so 96. The target plays no part yet; its defence or
// resistance is applied in DamageOperation::Damage().
CB_Damage CB_UnitObject::GetDamage(const CActionEffectInfo& effectInfo) {
  const float str = static_cast<float>(GetStatusInt("Str"));
  const float intelligence = static_cast<float>(GetStatusInt("Int"));
  const float mStr = effectInfo.GetMultiple("Str");
  const float mInt = effectInfo.GetMultiple("Int");
  const float base = static_cast<float>(effectInfo.BaseStat());
  float custom = 0.0f;
  if (!effectInfo.__CUS_MultipleStat.empty())
    custom = effectInfo.GetMultiple(effectInfo.__CUS_MultipleStat) * GetStatusFloat(effectInfo.__CUS_MultipleStat);
  const float damage = ((mStr * str + base) + mInt * intelligence) + custom;
  return CB_Damage(m_id, ToInt(std::trunc(damage)), effectInfo.GetDamageType(), effectInfo.FaintMultiple(),
                   effectInfo.__Buffable);
}

// Returns null for a missing record or a unit that is already dead, and then no hook runs at all.
// Damager may be null, without a world or when the id finds no unit, so the later steps test it
// before use.
CB_UnitObject::DamageOperation* CB_UnitObject::GetDamageOperation(DamageOperation& operation,
                                                                  const std::shared_ptr<CB_DamageInfo>& info) {
  if (!info || !IsAlive()) return nullptr;
  operation.Unit = Self();
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  operation.Damager = world ? world->GetUnitObject(info->damage.damagerId) : nullptr;
  operation.DamageSource = info;
  return &operation;
}

// The three steps work on the caller's own record, so the result is that same object with the
// final amount and type, or null when nothing was done. The operation goes back to the pool in
// both cases.
std::shared_ptr<CB_DamageInfo> CB_UnitObject::Damage(const std::shared_ptr<CB_DamageInfo>& info) {
  auto operation = DamageOperation::Pool().Get();
  std::shared_ptr<CB_DamageInfo> result;
  if (GetDamageOperation(*operation, info)) {
    operation->BeforeDamage();
    result = operation->Damage();
    operation->AfterDamage();
  }
  DamageOperation::Pool().Release(operation);
  return result;
}

// The hooks run before any mitigation and get the very record that Damage() reads next. The
// target's buffs come first and the attacker's second, then those of every unit; the target and
// every unit are then asked once more. The units are fetched anew for each round, so the second
// one follows changes made in the first.
void CB_UnitObject::DamageOperation::BeforeDamage() {
  CB_UnitObject& target = *Unit;
  CB_DamageInfo& info = *DamageSource;
  target.CleanAllCachedStatus();
  EachBuff(target, [&](CB_Buff& b) { b.BeforeDamagerBeforeDamage(Damager, info); });
  if (Damager) EachBuff(*Damager, [&](CB_Buff& b) { b.BeforeDamage(Unit, info); });
  for (const UnitPtr& unit : WorldUnits(Unit, Damager))
    EachBuff(*unit, [&](CB_Buff& b) { b.BeforeAnyUnitDamage(Damager, Unit, info); });
  EachBuff(target, [&](CB_Buff& b) { b.BeforeBeingDamage(Damager, info); });
  for (const UnitPtr& unit : WorldUnits(Unit, Damager))
    EachBuff(*unit, [&](CB_Buff& b) { b.BeforeAnyUnitBeingDamage(Damager, Unit, info); });
  target.CleanAllCachedStatus();
}

// Mitigates the amount, lets the buffs see the result, and only then changes the hit points and
// faint points. A hook that has to alter the final amount must therefore act before m_hp is
// written.
std::shared_ptr<CB_DamageInfo> CB_UnitObject::DamageOperation::Damage() {
  CB_UnitObject& target = *Unit;
  CB_DamageInfo& info = *DamageSource;
  CB_Damage& damage = info.damage;
  target.CleanAllCachedStatus();

  switch (damage.damageType) {
    case EB_DamageType::PHYISCAL_DAMAGE:
    case EB_DamageType::MAGICAL_DAMAGE:
      // Zero stays zero, while any other amount ends at 1 or more: 30 against a Def of 12 gives
      // 18, and against a Def of 40 it gives 1. The difference is taken in 64 bits, so a strongly
      // negative defence cannot overflow it.
      if (damage.damage != 0) {
        const int64_t reduced = int64_t{damage.damage} -
                                target.GetStatusInt(damage.damageType == EB_DamageType::PHYISCAL_DAMAGE ? "Def" : "Res");
        damage.damage = reduced <= 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(reduced, INT32_MAX));
      }
      break;
    case EB_DamageType::FIRE_DAMAGE:
    case EB_DamageType::WATER_DAMAGE:
    case EB_DamageType::TOXIC_DAMAGE:
    case EB_DamageType::ELECTRICAL_DAMAGE:
    case EB_DamageType::EROSION_DAMAGE:
      if (damage.damage != 0) {
        const int32_t r = target.GetStatusInt(ResistanceKey(damage.damageType));
        const float amount = static_cast<float>(damage.damage);
        int32_t result;
        // Resistance counts in ten-thousandths. For 200 damage, 2500 leaves 150, 10000 leaves 0
        // and -5000 raises it to 300. Above 10000 a fifth of the excess share heals: 15000 gives
        // 5000 * 200 / 10000 * 0.2 = 20. Fractions are rounded up, and the changed type makes all
        // later steps treat the hit as healing.
        if (r >= 10001) {
          damage.damageType = EB_DamageType::HEAL;
          result = ToInt(std::ceil(((static_cast<float>(r) - 10000.0f) * amount) / 10000.0f * 0.2f));
        } else {
          result = ToInt(std::ceil(amount + (static_cast<float>(r) * amount) / -10000.0f));
        }
        damage.damage = result < 0 ? 0 : result;
      }
      break;
    case EB_DamageType::REAL_DAMAGE:
    case EB_DamageType::HEAL:
      // Neither defence nor resistance applies here; the floor keeps a negative amount from
      // reversing its effect on the hit points.
      if (damage.damage < 0) damage.damage = 0;
      break;
    case EB_DamageType::NONE: break;
  }

  EachBuff(target, [&](CB_Buff& b) { b.BeingDamage(Damager, info); });
  for (const UnitPtr& unit : WorldUnits(Unit, Damager))
    EachBuff(*unit, [&](CB_Buff& b) { b.AnyUnitBeingDamage(Damager, Unit, info); });

  // The type is read again here because the hooks above may have changed it. The sum is 64-bit and
  // is then held between 0 and HpMax: 90 plus a heal of 30 with a maximum of 100 gives 100.
  int64_t hp = target.m_hp;
  if (IsHitType(damage.damageType))
    hp -= damage.damage;
  else if (damage.damageType == EB_DamageType::HEAL)
    hp += damage.damage;
  const int64_t hpMax = target.GetStatusInt("HpMax");
  hp = std::min(hp, hpMax);
  hp = std::max<int64_t>(hp, 0);
  target.m_hp = static_cast<int32_t>(hp);
  for (const char* key : {"Active", "Health", "Hp", "HpPercent"}) target.CleanCachedStatus(key);

  // Only card effects move the faint points, and only while the unit has not fainted.
  if (!target.GetStatusBool("Fainted") && info.source == EB_EffectSource::CARD) {
    if (IsHitType(damage.damageType)) {
      // The multiples are percentages that add up: 100 from the hit and 50 from the target turn 40
      // damage into 60 points. The mitigated amount counts in full, even where the target had
      // fewer hit points left.
      const float multiple = static_cast<float>(damage.faintMultiple + target.GetStatusInt("FaintMultiple"));
      const int32_t points = ToInt(std::trunc(multiple / 100.0f * static_cast<float>(damage.damage)));
      target.m_faintPoint = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{target.m_faintPoint} + points, INT32_MIN, INT32_MAX));
    } else if (damage.damageType == EB_DamageType::HEAL) {
      // Healing takes its full amount off, including any part lost to HpMax: 50 points and a heal
      // of 30 leave 20, and a heal of 80 leaves 0.
      target.m_faintPoint = std::max<int64_t>(0, int64_t{target.m_faintPoint} - damage.damage);
    }
  }
  target.CleanAllCachedStatus();
  return DamageSource;
}

// Here the target's side hears first and the attacker's side after it. Death comes last, so every
// hook and the presentation still find the unit in place, and a hook that heals it above zero
// prevents the death.
void CB_UnitObject::DamageOperation::AfterDamage() {
  CB_UnitObject& target = *Unit;
  CB_DamageInfo& info = *DamageSource;
  target.CleanAllCachedStatus();
  EachBuff(target, [&](CB_Buff& b) { b.AfterBeingDamage(Damager, info); });
  for (const UnitPtr& unit : WorldUnits(Unit, Damager))
    EachBuff(*unit, [&](CB_Buff& b) { b.AfterAnyUnitBeingDamage(Damager, Unit, info); });
  if (Damager) EachBuff(*Damager, [&](CB_Buff& b) { b.AfterDamage(Unit, info); });
  for (const UnitPtr& unit : WorldUnits(Unit, Damager))
    EachBuff(*unit, [&](CB_Buff& b) { b.AfterAnyUnitDamage(Damager, Unit, info); });
  // The presentation hears of the hit; a hit in a preview world shows nothing.
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || manager->WorldMode() != CB_Manager::EWorldMode::MOCK)
    if (const auto& relay = CB_UnitHitRelay::OnAfterBeingDamage()) relay(Unit, Damager, info);
  if (!target.IsAlive()) target.Dead();
  target.CleanAllCachedStatus();
}

// One listener serves the whole process, made at the first call. It is returned by reference, so
// callers can set it through this function; AfterDamage tests it before each call.
CB_UnitHitRelay::Listener& CB_UnitHitRelay::OnAfterBeingDamage() {
  static Listener listener;
  return listener;
}

// The points are reset even for a dead unit, but only a living one passes the event to its buffs.
void CB_UnitObject::Faint() {
  m_faintPoint = 0;
  CleanAllCachedStatus();
  if (!IsAlive()) return;
  const std::vector<BuffDataPtr> snapshot = m_buff;
  for (const BuffDataPtr& record : snapshot)
    if (const auto& buff = record->m_buff()) buff->Faint();
  CleanAllCachedStatus();
}

// Runs the death steps without a damage record, so no damage hook and no hit relay is called.
void CB_UnitObject::Kill() {
  CleanAllCachedStatus();
  Dead();
  CleanAllCachedStatus();
}

void CB_UnitObject::Dead() {
  CB_Manager* manager = CB_Manager::Instance();
  // In a preview world nothing of this runs: no hook is called, no buff is detached and the unit
  // is not removed.
  if (manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK) return;
  // This handle keeps the unit alive until the end, whatever the hooks and KillUnit do with the
  // other references.
  const UnitPtr self = Self();

  CleanAllCachedStatus();
  for (const UnitPtr& unit : WorldUnits(self, nullptr)) unit->OnBeforeAnyUnitDead(self);

  CleanAllCachedStatus();
  const std::vector<BuffDataPtr> snapshot = m_buff;
  for (const BuffDataPtr& record : snapshot)
    if (const auto& buff = record->m_buff()) buff->BaseOnBeforeUnitDead();

  CleanAllCachedStatus();
  // A before-dead hook may have brought the unit back: then it lives on with all its buffs.
  if (IsAlive()) return;
  // All remaining buffs hear of the death before the first one is detached, so each can still find
  // the others on the unit.
  EachBuff(*this, [](CB_Buff& b) { b.BaseOnAfterUnitDead(); });
  CB_Buff::LoopBuffData(m_buff, [this](const BuffDataPtr& r) {
    // Only a buff whose parameters set LiveOnUnitDead stays; without parameters it is detached.
    if (!r->m_param || !r->m_param->GetBoolean("LiveOnUnitDead", false)) DetachBuff(r);
  });
  if (manager) manager->KillUnit(m_id);
}
