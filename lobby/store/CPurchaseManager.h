#pragma once
// The store's product catalogue and the purchase flow.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/CGameServer_Purchase.h"

class CPurchaseManager : public engine::MonoBehaviour {
 public:
  // An item a purchase gave, as the store's pages show it.
  struct CPurchasedItem {
    std::string itemId;
    std::string type;
    int32_t quantity = 0;
    int32_t toBreakLevel = 0;
    bool isNew = false;
    static CPurchasedItem FromGameServerPurchasedItem(const CGameServer::CPurchase::CPurchasedItem& item);
  };

  // Marks the manager initialised. The categories are taken but no catalogue is read: no page of
  // the client asks the store for its products yet.
  engine::IEnumerator Init(std::vector<std::string> categories) {
    (void)categories;
    initialized_ = true;
    co_return;
  }
  bool IsInitialized() const { return initialized_; }

  // An amount of money in its currency's smallest unit as the spending-limit message shows it:
  // "¥" in front only for yen and yuan; yen have no minor unit, other currencies two digits.
  static std::string MoneyText(int64_t amount, const std::string& currency);

 private:
  bool initialized_ = false;
};
