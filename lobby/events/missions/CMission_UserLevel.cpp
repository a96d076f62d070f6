/*
 * Reports the account level as it stands, even above the goal, and 0 while player info or account
 * info is absent.
 */
#include "lobby/events/missions/CMission_UserLevel.h"

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"

void CMission_UserLevel::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Level;
}

int32_t CMission_UserLevel::RawProgress() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info && info->AccountInfo() ? info->AccountInfo()->PlayerLevel() : 0;
}
