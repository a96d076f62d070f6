#pragma once
// The view records of catalogue products, as the selling screens show them and buy through them:
// snapshots of the catalogue entry and the player's inventory and account at the time they are
// made. Screens make new ones after a purchase or a redeem.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "lobby/store/CPurchaseManager.h"

class ProductData {
 public:
  // How the price is paid.
  enum class ECurrency : int32_t { PAYMENT = 0, COIN = 1, ZCOIN = 2, MAGICBAR = 3, MAGICBAR_PAID = 4 };
  static ECurrency CurrencyOf(const std::string& itemId);

  ProductData() = default;
  // A null entry logs "item == null!" and leaves every field at its default.
  explicit ProductData(std::shared_ptr<const CPurchaseManager::ProductInfo> info);

  std::shared_ptr<const CPurchaseManager::ProductInfo> item;
  bool recommended = false;
  bool doubled = false;
  std::string spriteId;
  int32_t itemCount = 1;
  std::string name;
  std::string desc;
  std::string bonusDesc;
  std::string onPurchaseLzId;
  int32_t boughtCount = 0;
  // -1 unlimited, 0 sold out or not purchasable, otherwise what can still be bought.
  int32_t stockRemaining = -1;
  int32_t stockTotal = -1;
  CTime::LocalDateTime stockRefill = CTime::MinValue;
  CTime::LocalDateTime subscriptionExpireDate = CTime::MinValue;
  ECurrency priceCurrency = ECurrency::PAYMENT;
  // The store's price text of a store product (none when the platform does not list its store
  // item), else the decimal quantity of the price item.
  std::optional<std::string> priceAmount;
  std::string discountedAmount;
  std::string discount;
  bool isMonthCard = false;
};

// An accumulation reward: redeemed once the player holds enough of its counting item.
class AccumulationData {
 public:
  struct Products {
    std::string itemId;
    int32_t itemAmount = 0;
  };

  explicit AccumulationData(std::shared_ptr<const CPurchaseManager::ProductInfo> info);

  std::shared_ptr<const CPurchaseManager::ProductInfo> item;
  std::vector<Products> products;
  int32_t currentProgress = 0;
  // -1 when the entry names no counting item.
  int32_t requiredProgress = 1;
  bool redeemed = false;
  CTime::LocalDateTime deadline = CTime::MinValue;
};
