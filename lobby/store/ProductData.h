#pragma once
// The view record of one catalogue product, as the selling screens show it and buy through it: a
// snapshot of the catalogue entry and the player's stock at the time it is made.
#include <cstdint>
#include <memory>
#include <string>

#include "lobby/store/CPurchaseManager.h"

class ProductData {
 public:
  // How the price is paid.
  enum class ECurrency : int32_t { PAYMENT = 0, COIN = 1, ZCOIN = 2, MAGICBAR = 3, MAGICBAR_PAID = 4 };

  ProductData() = default;
  // A null entry logs "item == null!" and leaves every field at its default.
  explicit ProductData(std::shared_ptr<const CPurchaseManager::ProductInfo> info);

  std::shared_ptr<const CPurchaseManager::ProductInfo> item;
  std::string name;
  int32_t boughtCount = 0;
  // -1 unlimited, 0 sold out, otherwise what can still be bought.
  int32_t stockRemaining = -1;
  int32_t stockTotal = -1;
  ECurrency priceCurrency = ECurrency::PAYMENT;
  std::string priceAmount;
};
