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
  std::unordered_set<std::string> actions;
  for (const auto& weapon : info->WeaponInventory()->GetAllWeapons(true))
    if (weapon) actions.insert(weapon->ActionId);
  return static_cast<int32_t>(std::min<size_t>(actions.size(), static_cast<size_t>(std::max(TotalProgress(), 0))));
}
