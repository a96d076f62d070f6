/*
 * Tells whether a milestone was claimed by searching the regular inventory for its flag.
 */
#include "net/Referral.h"

#include "net/HeldItem.h"

namespace Referral {

bool Milestone::IsRewardClaimed() const {
  return HeldItem::Find(FlagId(), HeldItem::EItemType::flag, HeldItem::EInventoryType::REGULAR) != nullptr;
}

}  // namespace Referral
