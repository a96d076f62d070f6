// The store's refusals: a player's session cannot pay its own money order, grant an unpaid one
// or another player's, or pass a forged receipt; only the payment platform's side pays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/game/ForgedRequestTestSupport.h"

namespace {

class PurchaseHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  std::string Order() {
    EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
    auto order = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_MagicBar_60"}, {"payChannel", "app"}});
    EXPECT_FALSE(order->isError()) << order->ToString();
    auto mess = nlohmann::json::parse(order->mess.value_or("{}"), nullptr, false);
    return mess.is_object() ? mess.value("orderId", "") : "";
  }
};

TEST_F(PurchaseHandlersTest, OnlyThePaymentPlatformsSidePaysAnOrder) {
  const std::string orderId = Order();
  ASSERT_FALSE(orderId.empty());
  const std::string before = Holdings();
  struct Case {
    const char* what;
    std::string path;
    CWebBase::Form form;
    std::string err;
  } cases[] = {
      {"the payment stand-in as a game path", "TestStore/API_pay", {{"orderId", orderId}}, "ERROR_UNKNOWN_PATH"},
      {"an unpaid order", "UserPurchase/API_IAPDovrel", {{"orderId", orderId}}, "ERROR_ORDER_NOT_PAID"},
      {"a receipt of an unpaid order", "UserPurchase/API_iap", {{"receipt", R"({"orderId":")" + orderId + R"("})"}},
       "ERROR_ORDER_NOT_PAID"},
      {"a receipt that is no receipt", "UserPurchase/API_iap", {{"receipt", "paid"}}, "ERROR_RECEIPT_INVALID"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.path, c.form)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  // Another player cannot take the order once it is paid.
  ASSERT_TRUE(srv_.PayOrder(orderId));
  EXPECT_FALSE(srv_.PayOrder(orderId)) << "an order is paid once";
  EXPECT_FALSE(srv_.PayOrder("DV0_0")) << "no such order";
  const std::string owner = player_;
  ASSERT_FALSE(LogIn(account_ + "-other").empty());
  const std::string otherBefore = Holdings(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}})->err, "ERROR_ORDER_NOT_FOUND");
  EXPECT_EQ(Holdings(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId), otherBefore);

  // The buyer is granted its bars once.
  ASSERT_EQ(LogIn(account_), owner);
  auto granted = Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}});
  EXPECT_FALSE(granted->isError()) << granted->ToString();
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, 60);
  EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}})->err, "ERROR_ORDER_ALREADY_GRANTED");
}

}  // namespace
