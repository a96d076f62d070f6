#include "lobby/team/CL_TeamFormationPage.h"

#include <algorithm>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "battle/core/CB_UnitData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormationPage);

engine::IEnumerator CL_TeamFormationPage::PreSetUp() { co_return; }

// ---- the basic strategy ----

int32_t CL_TeamFormationPage::BasicTeamFormationProvider::GetUnitFormationScore(const CPlayerInfo::CUnitInventory::Unit& unit) {
  const CUnitLevel level = unit.GetLevel();
  return 1000 * level.m_UnitLevel + 100 * unit.BreakLevel() +
         10 * (unit.Passive1Level() + unit.Passive2Level() + unit.SkillLevel()) + unit.MaxLevel();
}

int32_t CL_TeamFormationPage::BasicTeamFormationProvider::GetWeaponScore(const CPlayerInfo::CWeaponInventory::Weapon& weapon) {
  auto action = CDatabase::Action().GetData(weapon.ActionId);
  return action && action->m_desc ? action->m_desc->m_rarity : 0;
}

engine::IEnumerator CL_TeamFormationPage::BasicTeamFormationProvider::GetAutoFormation(std::shared_ptr<Team> team,
                                                                                      StageGameMode) {
  if (team) Fill(*team);
  co_return;
}

void CL_TeamFormationPage::BasicTeamFormationProvider::Fill(Team& team) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  using UnitPtr = std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>;
  using WeaponPtr = std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>;
  std::vector<std::pair<int32_t, UnitPtr>> units;
  for (auto& u : info->UnitInventory()->GetAllUnit(true))
    if (u) units.emplace_back(GetUnitFormationScore(*u), u);
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::pair<int32_t, WeaponPtr>> weapons;
  for (auto& w : info->WeaponInventory()->GetAllWeapons(true))
    if (w) weapons.emplace_back(GetWeaponScore(*w), w);
  std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  std::unordered_map<std::string, int32_t> teamCount;
  const size_t places = std::min(units.size(), team.Units.size());
  for (size_t p = 0; p < places; ++p) {
    auto& place = team.Units[p];
    if (!place) continue;
    const UnitPtr& unit = units[p].second;
    place->UnitInvId = unit->InvId();
    const CUnitLevel level = unit->GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), &level, false);
    if (!data) continue;
    place->WeaponInvIds.clear();
    std::unordered_map<std::string, int32_t> deckCount;
    size_t i = 0;
    while (i < weapons.size() && place->WeaponInvIds.size() < 10) {
      const WeaponPtr w = weapons[i].second;
      auto action = CDatabase::Action().GetData(w->ActionId);
      if (!action || !action->m_desc) {
        ++i;
        continue;
      }
      const std::vector<std::string> classes(action->m_desc->m_unitClass.begin(), action->m_desc->m_unitClass.end());
      const auto limits = CActionReader::ReadWeaponData(*action);
      if (!data->ContainClass(classes) || deckCount[w->ActionId] >= limits.DeckLimit ||
          teamCount[w->ActionId] >= limits.TeamLimit) {
        ++i;
        continue;
      }
      place->WeaponInvIds.push_back(w->InvId());
      ++deckCount[w->ActionId];
      ++teamCount[w->ActionId];
      if (!limits.UnlimitedStock) weapons.erase(weapons.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
