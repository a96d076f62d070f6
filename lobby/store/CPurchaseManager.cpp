#include "lobby/store/CPurchaseManager.h"

#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"

CPurchaseManager::CPurchasedItem CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(
    const CGameServer::CPurchase::CPurchasedItem& item) {
  return CPurchasedItem{item.itemId, item.type, item.quantity, item.toBreakLevel, item.isNew, item.fromBreakLevel};
}

std::string CPurchaseManager::MoneyText(int64_t amount, const std::string& currency) {
  const bool yen = currency == "JPY";
  const std::string sign = yen || currency == "CNY" ? "\xC2\xA5" : "";
  const char* minus = amount < 0 ? "-" : "";
  const uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  char buf[48];
  if (yen)
    std::snprintf(buf, sizeof buf, "%s%llu", minus, static_cast<unsigned long long>(magnitude));
  else
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", minus, static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
  return sign + buf;
}

engine::IEnumerator CPurchaseManager::Init(std::vector<std::string> categories) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) {
    initialized_ = true;
    co_return;
  }
  auto request = server->Purchase()->API_fetchProduct();
  co_yield server->StartCoroutine(request->Request(std::move(categories)));
  if (request->isError() || !request->Respond) {
    CLog::Error("The product catalogue could not be loaded: " + request->err, "Purchase");
  } else {
    for (const auto& row : request->Respond->allProduct) {
      auto info = std::make_shared<ProductInfo>();
      info->ProductId = row->GetString("id", "");
      if (info->ProductId.empty()) continue;
      // A regular product has one price step: an object, or a list holding it.
      if (row->GetString("productType", "") == "Regular") {
        CSON::CSONPtr price = row->GetObject("price");
        if (!price->ContainsKey("itemId")) {
          CSON::CSONPtr steps = row->GetArray("price");
          const auto& first = steps->Elements();
          if (!first.empty() && first[0] && first[0]->ElementType() == CSON::Element::EElementType::OBJECT)
            price = first[0]->Object();
        }
        if (auto itemId = price->GetString("itemId"))
          info->Price.push_back({*itemId, price->GetInt("quantity", 0)});
      }
      products_[info->ProductId] = std::move(info);
    }
  }
  initialized_ = true;
}

std::shared_ptr<const CPurchaseManager::ProductInfo> CPurchaseManager::GetProductInfo(const std::string& productId) const {
  auto it = products_.find(productId);
  return it == products_.end() ? nullptr : it->second;
}
