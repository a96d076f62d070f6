/*
 * Counts the player's weapons or their distinct ActionIds, as Unique selects, and caps the result
 * at the goal read by SetUp.
 */
#include "lobby/events/missions/CMission_WeaponCount.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"

void CMission_WeaponCount::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

int32_t CMission_WeaponCount::RawProgress() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->WeaponInventory()) return 0;
  // Unique counts the kinds of weapon; otherwise every valid weapon counts, as units are counted.
  std::unordered_set<std::string> actions;
  size_t count = 0;
  for (const auto& weapon : info->WeaponInventory()->GetAllWeapons(true))
    if (weapon) {
      actions.insert(weapon->ActionId);
      ++count;
    }
  // Both tallies come from the one pass: weapons with actions A, A and B give 3, or 2 with Unique.
  if (MissionData.Unique) count = actions.size();
  return static_cast<int32_t>(std::min<size_t>(count, static_cast<size_t>(std::max(TotalProgress(), 0))));
}
