#include "net/Referral.h"

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

namespace Referral {

bool Milestone::IsRewardClaimed() const {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->Inventory()) return false;
  return info->Inventory()->GetAItemByItemId(FlagId(), CPlayerInfo::CInventory::EItemType::flag,
                                             CPlayerInfo::CInventory::EInventoryType::REGULAR) != nullptr;
}

}  // namespace Referral
