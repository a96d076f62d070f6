/*
 * Adds up the held items entry by entry, each capped at its wanted quantity so that a surplus of
 * one cannot stand in for another.
 */
#include "lobby/events/missions/CMission_Item.h"

#include <algorithm>

#include "player/CPlayerInfo.h"

void CMission_Item::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  if (MissionData.Count >= 0) {
    _TotalProgress = MissionData.Count;
  } else {
    // Cleared first so that a repeated SetUp does not add to the old sum.
    _TotalProgress = 0;
    for (const auto& item : MissionData.Items) _TotalProgress += item.Quantity;
  }
}

int32_t CMission_Item::RawProgress() {
  const auto& inventory = CPlayerInfo::CurrentInventory();
  int32_t sum = 0;
  // Wanting 5 and 3 while holding 9 and 1 gives 5 + 1 = 6.
  for (const auto& wanted : MissionData.Items)
    if (auto held = inventory.GetAItemByItemId(wanted.ItemId, wanted.Type, MissionData.InvType))
      sum += std::min(held->Quantity, wanted.Quantity);
  return std::min(sum, TotalProgress());
}
