#include "lobby/events/CMissionManager.h"

#include "player/CPlayerInfo.h"

bool CMissionManager::IsMissionDone(const std::string& missionId) {
  using Inventory = CPlayerInfo::CInventory;
  return CPlayerInfo::CurrentInventory().ItemCount(missionId, Inventory::EItemType::flag,
                                                   Inventory::EInventoryType::REGULAR) > 0;
}
