#pragma once
// One line of what a purchase, a redeem or a reward gave, as the store's manager hands it to the
// item-get display (which stands below the store): the manager names it
// CPurchaseManager::CPurchasedItem.
#include <cstdint>
#include <string>

#include "net/CGameServer_Purchase.h"

struct CPurchaseManager_CPurchasedItem {
  std::string itemId;
  std::string type;
  int32_t quantity = 0;
  int32_t toBreakLevel = 0;
  bool isNew = false;
  int32_t fromBreakLevel = 0;
  static CPurchaseManager_CPurchasedItem FromGameServerPurchasedItem(const CGameServer::CPurchase::CPurchasedItem& item) {
    return CPurchaseManager_CPurchasedItem{item.itemId,       item.type,  item.quantity,
                                           item.toBreakLevel, item.isNew, item.fromBreakLevel};
  }
};
