#include "lobby/team/CL_TeamFormationPage_StandardTeamFormationProvider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "lobby/arena/CPVPSeasonManager.h"

namespace {

using Provider = CL_TeamFormationPage_StandardTeamFormationProvider;
using Unit = CPlayerInfo::CUnitInventory::Unit;
using Weapon = CPlayerInfo::CWeaponInventory::Weapon;
using WeaponPtr = std::shared_ptr<Weapon>;

// A single-precision result truncated toward zero, held inside the int range.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The unit as a battle unit at its level with its accessories and no extra status; null without
// design data.
std::shared_ptr<CB_UnitObject> BattleUnit(const Unit& unit) {
  const CUnitLevel level = unit.GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit.UnitId, &unit, &level, false);
  if (!data) return nullptr;
  return std::make_shared<CB_UnitObject>(data);
}

std::shared_ptr<CB_ActionData> ActionOf(const Weapon& weapon) { return CDatabase::Action().GetData(weapon.ActionId); }

int32_t ScoreOf(const CB_UnitObject& constUnit, int32_t skill, int32_t passive1, int32_t passive2) {
  auto& unit = const_cast<CB_UnitObject&>(constUnit);
  float score = static_cast<float>(unit.GetStatusInt("HpMax")) * 0.1f;
  score += static_cast<float>(unit.GetStatusInt("Str")) * 0.5f;
  score += static_cast<float>(unit.GetStatusInt("Int")) * 0.5f;
  score += static_cast<float>(unit.GetStatusInt("Def"));
  score += static_cast<float>(unit.GetStatusInt("Res"));
  score += static_cast<float>(70 * skill);
  score += static_cast<float>(70 * passive1);
  score += static_cast<float>(70 * passive2);
  return Truncate(score);
}

// The unit ids the latest PvP season bans from attacking teams; none while no season is cached.
std::unordered_set<std::string> AttackBans() {
  std::unordered_set<std::string> bans;
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!manager || !manager->LatestSeasonId()) return bans;
  if (auto season = manager->SeasonCache.Get(*manager->LatestSeasonId(), true))
    for (auto& id : season->GetAttackBanList()) bans.insert(std::move(id));
  return bans;
}

// The effect a weapon's damage is read from: the action's "Effect" object, or, where the action
// lists several effects, the first of them (its main hit).
std::shared_ptr<CSON> EffectOf(const CSON& param) {
  if (!param.ContainsKey("Effect")) return nullptr;
  std::shared_ptr<CSON> effect = param.GetObject("Effect");
  if (!effect || effect->Count() == 0 || effect->ContainsKey("DamageType")) return effect;
  const auto& first = effect->Elements().front();
  if (first && first->ElementType() == CSON::Element::EElementType::OBJECT && first->RawObject()) return first->Object();
  return effect;
}

bool InTeam(const CL_TeamFormationPage::Team& team, const std::string& invId) {
  return std::any_of(team.Units.begin(), team.Units.end(), [&](const auto& p) { return p && p->UnitInvId == invId; });
}

// What one unit scores with one weapon: by the damage the unit deals with it, when the unit has
// one of its classes; an exclusive weapon counts double for its owner and nothing for any other.
// Whether the unit may carry the weapon: it has one of the action's classes, and the action is no
// other unit's exclusive weapon.
bool Usable(const CB_UnitData& unitData, const std::string& unitId, CB_ActionData* action) {
  if (!action || !action->m_desc) return false;
  const auto& classes = action->m_desc->m_unitClass;
  if (!unitData.ContainClass(classes)) return false;
  CSON& param = *action->m_param();
  return !param.ContainsKey("OwnerUnitId") || param.GetString("OwnerUnitId", "") == unitId;
}

int32_t WeaponScoreFor(CB_UnitObject& unitObject, const CB_UnitData& unitData, const std::string& unitId,
                       const Weapon& weapon, CB_ActionData* action) {
  if (!Usable(unitData, unitId, action)) return 0;
  CSON& param = *action->m_param();
  const bool owner = param.ContainsKey("OwnerUnitId");
  CB_Damage damage;
  if (auto source = EffectOf(param))
    if (auto effect = CActionReader::ReadActionEffectInfo(*source, weapon.WeaponQuality)) damage = unitObject.GetDamage(*effect);
  return Provider::GetWeaponScore(damage, action->m_Delay, action->m_desc->m_rarity, owner);
}

}  // namespace

int32_t Provider::GetUnitFormationScore(const Unit& unit) {
  auto unitObject = BattleUnit(unit);
  if (!unitObject) return 0;
  return ScoreOf(*unitObject, unit.SkillLevel(), unit.Passive1Level(), unit.Passive2Level());
}

int32_t Provider::GetWeaponScore(const CB_Damage& damage, int32_t delay, int32_t rarity, bool owner) {
  int32_t d = delay == 0 ? 1 : delay;
  d = std::max(std::min(d, 9), 3);
  int32_t score = 0;
  switch (damage.damageType) {
    case EB_DamageType::REAL_DAMAGE:
    case EB_DamageType::FIRE_DAMAGE:
    case EB_DamageType::WATER_DAMAGE:
    case EB_DamageType::TOXIC_DAMAGE:
    case EB_DamageType::ELECTRICAL_DAMAGE:
    case EB_DamageType::EROSION_DAMAGE:
      score = Truncate(static_cast<float>(damage.damage / d) / 0.6f);
      break;
    case EB_DamageType::PHYISCAL_DAMAGE:
    case EB_DamageType::MAGICAL_DAMAGE:
      score = (damage.damage - 100) / d;
      break;
    case EB_DamageType::HEAL:
      score = Truncate(static_cast<float>(damage.damage / d) / 0.8f);
      break;
    case EB_DamageType::NONE:
      score = rarity * 100 / d;
      break;
    default:
      score = 0;
      break;
  }
  return owner ? score * 2 : score;
}

engine::IEnumerator Provider::GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) {
  if (team) Fill(*team, stageGameMode);
  co_return;
}

void Provider::Fill(Team& team, StageGameMode stageGameMode) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  auto& units = *info->UnitInventory();
  auto& weapons = *info->WeaponInventory();

  // Places: the strongest valid units that stand in no place of this team.
  std::vector<std::shared_ptr<Unit>> candidates = units.GetAllUnit(true);
  if (stageGameMode == StageGameMode::PVP) {
    const auto bans = AttackBans();
    std::erase_if(candidates, [&](const auto& u) { return !u || bans.count(u->UnitId) != 0; });
  }
  std::vector<std::pair<int32_t, std::shared_ptr<Unit>>> ranked;
  ranked.reserve(candidates.size());
  for (auto& u : candidates)
    if (u) ranked.emplace_back(GetUnitFormationScore(*u), std::move(u));
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  size_t next = 0;
  for (auto& place : team.Units) {
    if (!place || !place->UnitInvId.empty()) continue;
    while (next < ranked.size()) {
      const std::string invId = ranked[next++].second->InvId();
      if (InTeam(team, invId)) continue;
      place->UnitInvId = invId;
      break;
    }
  }

  // A deck that names no weapons is the one its unit carries: edit that one.
  for (auto& place : team.Units)
    if (place && place->WeaponInvIds.empty()) place->WeaponInvIds = place->GetWeaponsAsInvId();

  // The pool: every valid owned weapon but those the team's decks hold already (a weapon of
  // unlimited stock stays, as one copy serves any number of positions).
  std::vector<WeaponPtr> pool = weapons.GetAllWeapons(true);
  for (auto& place : team.Units) {
    if (!place) continue;
    for (const auto& id : place->WeaponInvIds) {
      auto it = std::find_if(pool.begin(), pool.end(), [&](const WeaponPtr& w) { return w && w->InvId() == id; });
      if (it == pool.end()) continue;
      auto action = ActionOf(**it);
      if (!action || CActionReader::ReadWeaponData(*action).UnlimitedStock) continue;
      pool.erase(it);
    }
  }
  std::unordered_map<std::string, int32_t> teamCount;
  for (auto& place : team.Units)
    if (place)
      for (const auto& card : place->GetWeaponsData()) ++teamCount[card.ActionId];

  for (auto& place : team.Units) {
    if (!place) continue;
    std::vector<std::string>& deck = place->WeaponInvIds;
    const bool deckEmpty = deck.empty();
    std::vector<size_t> plainPositions;
    if (!deckEmpty)
      for (size_t i = 0; i < deck.size(); ++i)
        if (auto w = weapons.GetWeaponByInvId(deck[i], false))
          if (auto action = ActionOf(*w); action && action->m_desc && action->m_desc->m_rarity == 1) plainPositions.push_back(i);
    auto unit = place->GetInvUnit();
    if (!unit) continue;
    auto unitObject = BattleUnit(*unit);
    if (!unitObject || !unitObject->unitData) continue;

    std::unordered_map<std::string, int32_t> score;
    for (const auto& w : pool)
      if (w) score[w->InvId()] = WeaponScoreFor(*unitObject, *unitObject->unitData, unit->UnitId, *w, ActionOf(*w).get());
    std::stable_sort(pool.begin(), pool.end(),
                     [&](const WeaponPtr& a, const WeaponPtr& b) { return score[a->InvId()] > score[b->InvId()]; });

    std::unordered_map<std::string, int32_t> deckCount;
    if (deckEmpty) {
      size_t i = 0;
      while (i < pool.size() && deck.size() < static_cast<size_t>(kDeckSize)) {
        const WeaponPtr w = pool[i];
        auto action = ActionOf(*w);
        // A weapon the unit cannot carry would only be dropped again when the team is validated,
        // and taken from a teammate who could.
        if (!action || !Usable(*unitObject->unitData, unit->UnitId, action.get())) {
          ++i;
          continue;
        }
        const auto limits = CActionReader::ReadWeaponData(*action);
        if (deckCount[w->ActionId] >= limits.DeckLimit || teamCount[w->ActionId] >= limits.TeamLimit) {
          ++i;
          continue;
        }
        deck.push_back(w->InvId());
        ++deckCount[w->ActionId];
        ++teamCount[w->ActionId];
        // The same position is looked at again: the next weapon, or this one once more.
        if (!limits.UnlimitedStock) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      }
      continue;
    }
    for (size_t position : plainPositions) {
      for (size_t i = 0; i < pool.size(); ++i) {
        const WeaponPtr w = pool[i];
        auto action = ActionOf(*w);
        if (!action || !Usable(*unitObject->unitData, unit->UnitId, action.get())) continue;
        int32_t inDeck = 0;
        for (const auto& id : deck)
          if (auto held = weapons.GetWeaponByInvId(id, false); held && held->ActionId == w->ActionId) ++inDeck;
        const auto limits = CActionReader::ReadWeaponData(*action);
        if (inDeck >= limits.DeckLimit || teamCount[w->ActionId] >= limits.TeamLimit) continue;
        deck[position] = w->InvId();
        ++teamCount[w->ActionId];
        if (!limits.UnlimitedStock) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
}
