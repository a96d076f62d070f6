#include "lobby/store/ProductData.h"

#include <algorithm>
#include <vector>

#include "core/base/CLog.h"
#include "services/CLocalizationManager.h"

namespace {

ProductData::ECurrency ProductCurrencyOf(const std::string& itemId) {
  using C = ProductData::ECurrency;
  if (itemId == "_Item_GCoin_001") return C::COIN;
  if (itemId == "_Item_ZCoin") return C::ZCOIN;
  if (itemId == "_Item_Bar_MagicAny" || itemId == "_Item_Bar_MagicFree") return C::MAGICBAR;
  if (itemId == "_Item_Bar_MagicPaid") return C::MAGICBAR_PAID;
  return C::PAYMENT;
}

}  // namespace

ProductData::ProductData(std::shared_ptr<const CPurchaseManager::ProductInfo> info) : item(std::move(info)) {
  if (!item) {
    CLog::L(CLog::LogLevel::Error, "item == null!", "Store");
    return;
  }
  stockTotal = item->TotalStockCount();
  boughtCount = item->BoughtCount();
  stockRemaining = stockTotal - boughtCount;
  const auto price = item->Price();
  if (!price.empty()) {
    const auto& p = price.front();
    priceCurrency = ProductCurrencyOf(p.ItemId);
    priceAmount = std::to_string(p.Quantity);
    name = CLocalizationManager::GetString(std::vector<std::string>{"_Product", item->ProductId, "Name"});
  }
  if (stockTotal >= 1)
    stockRemaining = std::max(stockRemaining, 0);
  else if (stockTotal == 0)
    stockRemaining = 0;
  else
    stockRemaining = -1;
}
