/*
 * Keeps a unit's hate meter and chooses the unit an action aims at. Damage adds to an integer
 * stored under the attacker's id in the unit's status, and fading shrinks those integers. A choice
 * first settles the mode, then walks the world's healthy targetable units, and for those that pass
 * a team filter turns the base score into a value through the chooser's own score adjustment and a
 * random factor. The highest value wins, so modes that look for the least of something use a
 * reciprocal.
 */
#include "battle/ai/CB_AI_Simple.h"

#include <cmath>

#include "battle/buffs/CB_Buff.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"

namespace {

// The unit's hate meter, made in its status when missing (as the first hate operation does).
CSON::CSONPtr HateMeter(CB_UnitObject& self) {
  return self.m_status->Item("AI")->Object()->Item("HateMeter")->Object();
}

}  // namespace

CB_AI_Simple::UnitViewData CB_AI_Simple::UnitViewData::Read(CSON& ai) {
  UnitViewData data;
  CSON::ToObject(ai, data);
  return data;
}

void CB_AI_Simple::AddHate(CB_UnitObject& self, int32_t damagerId, EB_DamageType type, int32_t damage) {
  if (damagerId == self.m_id) return;
  const auto t = static_cast<int32_t>(type);
  // Damage types are recognised by their place in the enum, so reordering it or inserting a type
  // between these two bounds changes what builds hate.
  if (t < static_cast<int32_t>(EB_DamageType::REAL_DAMAGE) || t > static_cast<int32_t>(EB_DamageType::EROSION_DAMAGE))
    return;
  auto entry = HateMeter(self)->Item(std::to_string(damagerId));
  // An entry that holds no integer counts as 0, so the first hit of 30 stores 30.
  const int32_t before = entry->ElementType() == CSON::Element::EElementType::INTEGER ? entry->RawInt() : 0;
  entry->Int(before + damage);
}

void CB_AI_Simple::FadeHate(CB_UnitObject& self, float fade) {
  auto meter = HateMeter(self);
  for (const auto& e : meter->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::INTEGER) continue;
    // Rounding up keeps a positive value at 1 or more under any positive fade: with 0.5, 7 goes to
    // 4, 2, 1 and then stays at 1.
    e->Int(static_cast<int32_t>(std::ceil(fade * static_cast<float>(e->RawInt()))));
  }
}

int32_t CB_AI_Simple::Hate(CB_UnitObject& self, int32_t attackerId, int32_t whenMissing) {
  auto entry = HateMeter(self)->Item(std::to_string(attackerId));
  return entry->ElementType() == CSON::Element::EElementType::INTEGER ? entry->RawInt() : whenMissing;
}

float CB_AI_Simple::BaseScore(const UnitPtr& self, const UnitViewData& data, ETarget mode, const UnitPtr& u) {
  const float hp = static_cast<float>(u->m_hp);
  const float d = CGridVector::Distance(u->m_position, self->m_position).unit;
  // Without unit data the hate terms are scaled by 1, which avoids dividing by zero.
  const float ownHpMax = static_cast<float>(self->unitData ? self->unitData->m_hpMax : 1);
  auto hate = [&] { return static_cast<float>(Hate(*self, u->m_id)); };
  switch (mode) {
    case ETarget::OPTIMAL: {
      const float hpMax = static_cast<float>(u->GetStatusInt("HpMax", 0));
      const float missing = 1.0f - hp / hpMax;
      const float near = std::max(0.01f, (16.0f - d) * 0.0625f);
      // With the default fractions, a unit 4 away with 2000 of 4000 hit points scores 0.5 × 0.5 +
      // 0.5³ + 0.75³, about 0.797. The cubes let very near or badly hurt units stand out, while
      // the 4000 scale rewards low absolute hit points.
      float s = data.HpFraction * std::max(0.0f, 1.0f - hp / 4000.0f) + data.HpPercentFraction * (missing * missing * missing) +
                data.DistanceFraction * (near * near * near) + data.HateFraction * hate() / ownHpMax;
      for (const auto& tag : data.BuffTagFraction)
        if (!CB_Buff::GetBuffOnUnitByTag(*u, tag.Tag).empty()) s += tag.Fraction;
      return s;
    }
    // The reciprocal makes fewer hit points score higher: 100 gives 100, 400 gives 25.
    case ETarget::LEAST_HP: return 10000.0f / hp;
    case ETarget::MOST_HP: return hp;
    case ETarget::LEAST_DISTANCE: return 100.0f / d;
    case ETarget::MOST_DISTANCE: return d;
    // An attacker missing from the meter reads as hate 1, so this division stays finite for it and
    // it gets the highest score among hate values of 1 and up.
    case ETarget::LEAST_HATE: return ownHpMax / hate();
    case ETarget::MOST_HATE: return hate() / ownHpMax;
    default: return 0.0f;
  }
}

CB_AI_Simple::UnitPtr CB_AI_Simple::GetATargetInner(const UnitPtr& self, const UnitViewData& data, ETarget mode,
                                                    const Filter& filter, const CB_WorldData& world,
                                                    CMath::Random& random) {
  const auto m = static_cast<int32_t>(mode);
  // NONE is refused here, so callers must settle the mode first.
  if (!self || m < 1 || m > 7) return nullptr;
  const bool hateMode = mode == ETarget::LEAST_HATE || mode == ETarget::MOST_HATE;
  CB_WorldData::UnitList candidates;
  world.GetHealthyTargetableUnits(candidates);
  UnitPtr best;
  float bestValue = 0.0f;
  for (const auto& u : candidates) {
    if (!u || (filter && !filter(u))) continue;
    const float s = BaseScore(self, data, mode, u);
    // One factor is drawn for a candidate that passes the filter, in list order. Changing the
    // filter or the order therefore changes later draws and breaks a replay.
    const float value = self->GetEnemyTargetScore(u, s) * random.NextFloat(1.0f - data.Random, 1.0f + data.Random);
    // Starting from 0, a negative value is never chosen. Outside the hate modes a value of 0 still
    // qualifies and the later of two equals wins; in the hate modes the earlier one stays.
    if (hateMode ? value > bestValue : value >= bestValue) {
      bestValue = value;
      best = u;
    }
  }
  // Recurses once at most, since OPTIMAL is not a hate mode.
  if (!best && hateMode) return GetATargetInner(self, data, ETarget::OPTIMAL, filter, world, random);
  return best;
}

CB_AI_Simple::UnitPtr CB_AI_Simple::GetATarget(const UnitPtr& self, const UnitViewData& data, ETarget mode,
                                               const CB_WorldData& world, CMath::Random& random) {
  if (!self) return nullptr;
  if (mode == ETarget::NONE) mode = data.Target;
  if (mode == ETarget::NONE) mode = ETarget::OPTIMAL;
  const EB_Team team = self->m_team;
  // Any team other than the unit's own counts as an enemy.
  return GetATargetInner(self, data, mode, [team](const UnitPtr& u) { return u->m_team != team; }, world, random);
}

CB_AI_Simple::UnitPtr CB_AI_Simple::GetAFriendlyTarget(const UnitPtr& self, const UnitViewData& data, bool canself,
                                                       ETarget mode, const CB_WorldData& world, CMath::Random& random) {
  if (!self) return nullptr;
  // The steps run in order and stop changing the mode once one gives something other than NONE, so
  // a friendly preference outranks the general one.
  if (mode == ETarget::NONE) mode = data.FriendlyTarget;
  if (mode == ETarget::NONE) mode = data.Target;
  if (mode == ETarget::NONE) mode = ETarget::OPTIMAL;
  const EB_Team team = self->m_team;
  const int32_t id = self->m_id;
  return GetATargetInner(
      self, data, mode, [team, id, canself](const UnitPtr& u) { return u->m_team == team && (canself || u->m_id != id); },
      world, random);
}
