#include "lobby/store/CPurchaseManager.h"

#include <cstdio>

CPurchaseManager::CPurchasedItem CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(
    const CGameServer::CPurchase::CPurchasedItem& item) {
  return CPurchasedItem{item.itemId, item.type, item.quantity, item.toBreakLevel, item.isNew};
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
