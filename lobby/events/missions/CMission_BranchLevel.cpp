/*
 * Measures branch levels against a goal: SetUp reads the goal and fixes the total, then
 * RawProgress collects the current levels and lets IndividualProgress weigh them against that
 * total.
 */
#include "lobby/events/missions/CMission_BranchLevel.h"

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CBranch.h"

void CMission_BranchLevel::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = IndividualTotal(MissionData.Level, MissionData.IndividualCount);
}

int32_t CMission_BranchLevel::RawProgress() {
  std::vector<int32_t> levels;
  // Without player info or branch data the list stays empty.
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo(); info && info->Branch())
    for (const auto& [id, branch] : info->Branch()->GetAllExistingBranchesData())
      if (branch) levels.push_back(branch->Level());
  return IndividualProgress(levels, MissionData.Level, MissionData.IndividualCount, TotalProgress());
}
