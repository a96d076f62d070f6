/*
 * Looks up three inventory flags for each listed stage and counts those held, up to the goal.
 */
#include "lobby/events/missions/CMission_StageStarCount.h"

#include <algorithm>

#include "player/CPlayerInfo.h"

void CMission_StageStarCount::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

int32_t CMission_StageStarCount::RawProgress() {
  using Inventory = CPlayerInfo::CInventory;
  const auto& inventory = CPlayerInfo::CurrentInventory();
  int32_t count = 0;
  // Each star has its own flag, so a stage with only _Star1 and _Star2 held adds 2.
  for (const auto& stage : MissionData.StageIds)
    for (int star = 3; star >= 1; --star)
      if (inventory.ItemExist(stage + "_Star" + std::to_string(star), Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR))
        ++count;
  return std::min(count, TotalProgress());
}
