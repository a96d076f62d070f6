#pragma once
// Who buys a product when a sale's buy button is pressed.
#include "lobby/store/ProductData.h"
#include "net/GameEvent.h"

class IProductPurchaseHandler {
 public:
  virtual ~IProductPurchaseHandler() = default;
  virtual void OnPurchase(const ProductData& product, const BundleSale& sale) = 0;
};
