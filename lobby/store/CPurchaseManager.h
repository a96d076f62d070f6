#pragma once
// The store's product catalogue and the purchase flow.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
    int32_t fromBreakLevel = 0;
    static CPurchasedItem FromGameServerPurchasedItem(const CGameServer::CPurchase::CPurchasedItem& item);
  };

  // One product of the catalogue as the purchase flows read it.
  struct ProductInfo {
    struct PriceEntry {
      std::string ItemId;
      int32_t Quantity = 0;
    };
    std::string ProductId;
    std::vector<PriceEntry> Price;  // a "Regular" product's one price step; empty otherwise
    int32_t TotalStockCount = -1;   // -1: no stock limit
    int32_t BoughtCount = 0;
  };

  // Loads the catalogue of those categories from the game server (adding to what earlier calls
  // loaded) and marks the manager initialised, also when the request fails.
  engine::IEnumerator Init(std::vector<std::string> categories);
  bool IsInitialized() const { return initialized_; }
  // Forgets the initialisation, so that the next Init after a login loads the catalogue anew.
  void ResetInitFlag() { initialized_ = false; }
  // The loaded product of that id, or none.
  std::shared_ptr<const ProductInfo> GetProductInfo(const std::string& productId) const;

  // An amount of money in its currency's smallest unit as the spending-limit message shows it:
  // "¥" in front only for yen and yuan; yen have no minor unit, other currencies two digits.
  static std::string MoneyText(int64_t amount, const std::string& currency);

 private:
  bool initialized_ = false;
  std::unordered_map<std::string, std::shared_ptr<const ProductInfo>> products_;
};
