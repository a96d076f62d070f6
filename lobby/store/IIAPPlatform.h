#pragma once
// A store platform: where money purchases are paid. The purchase manager initialises the active
// one with the catalogue's store SKUs and its receipt handler, lists its store items, and asks it
// to buy; once the player has paid, the platform runs the receipt handler (which has the game
// server validate and grant the order) and ends only after it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_Purchase.h"

class IIAPPlatform {
 public:
  struct IAPItem {
    std::string Id;  // the store SKU
    std::string Name;
    std::string Price;  // the price text shown to the player
    float OrderWeighting = 1;
    std::string PayChannel;
    std::optional<double> PriceNumber;  // in currency units
    std::string PriceCurrency;
  };
  struct IAPReceipt {
    std::string ItemId;
    std::string Receipt;
    std::string TransactionID;
  };
  // The outcome of one store purchase, written by the platform and the receipt handler.
  struct IAPPlatformResult {
    std::string err;  // empty: no error
    std::optional<std::vector<CGameServer::CPurchase::CPurchasedItem>> itemAdded;
    bool canceled = false;
  };
  using DOnPurhase = std::function<engine::IEnumerator(IAPReceipt, std::shared_ptr<IAPPlatformResult>)>;
  struct IAPPlatformConfig {
    DOnPurhase OnPurchase;
    std::vector<std::string> itemIds;
  };

  virtual ~IIAPPlatform() = default;
  virtual engine::IEnumerator Init(std::shared_ptr<IAPPlatformResult> result, IAPPlatformConfig config) = 0;
  virtual engine::IEnumerator Purchase(std::string productId, std::shared_ptr<IAPPlatformResult> result) = 0;
  virtual engine::IEnumerator ConfirmPurchase(std::string transactionId, std::shared_ptr<IAPPlatformResult> result) = 0;
  virtual std::vector<IAPItem> GetAllItems() const = 0;
};
