/*
 * Reports the player's forge level, capped at the goal that SetUp read: level 12 against a goal of
 * 10 gives 10.
 */
#include "lobby/events/missions/CMission_ForgeLevel.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"

void CMission_ForgeLevel::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Level;
}

int32_t CMission_ForgeLevel::RawProgress() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  // Counts as level 0 while player info or forge data is absent.
  const int32_t level = info && info->Forge() ? info->Forge()->ForgeLevel() : 0;
  return std::min(level, TotalProgress());
}
