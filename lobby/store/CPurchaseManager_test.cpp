#include "lobby/store/CPurchaseManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CPurchaseManager, MoneyTextsCarryTheYenSignOnlyForYenAndYuan) {
  struct Case {
    int64_t amount;
    const char* currency;
    const char* text;
  } cases[] = {
      {1200, "JPY", "\xC2\xA5" "1200"}, {5000, "CNY", "\xC2\xA5" "50.00"}, {5, "CNY", "\xC2\xA5" "0.05"},
      {1999, "USD", "19.99"},           {0, "", "0.00"},                    {-250, "CNY", "\xC2\xA5-2.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(CPurchaseManager::MoneyText(c.amount, c.currency), c.text) << c.amount << c.currency;
}

TEST(CPurchaseManager, APurchasedItemKeepsWhatThePagesShow) {
  CGameServer::CPurchase::CPurchasedItem wire{"_Unit_Aria", "unit", 1, 2, 3, true};
  auto item = CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(wire);
  EXPECT_EQ(item.itemId, "_Unit_Aria");
  EXPECT_EQ(item.type, "unit");
  EXPECT_EQ(item.quantity, 1);
  EXPECT_EQ(item.toBreakLevel, 3);
  EXPECT_TRUE(item.isNew);
}

}  // namespace
