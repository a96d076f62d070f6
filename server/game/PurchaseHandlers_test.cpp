// The store's refusals: a player's session cannot pay its own money order, grant an unpaid one
// or another player's, or pass a forged receipt; only the payment platform's side pays.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/testing/TempDir.h"
#include "server/GameApiServer.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/PlayerStore.h"
#include "server/game/StoreCatalogue.h"
#include "server/game/UnitStore.h"

namespace {

// googletest builds a new fixture object for each TEST_F, so birthdaySet_ starts false every time.
// Requests go through the inherited Send and come back as a reply whose err is empty on success. A
// refusal is checked twice: by its error code, and by comparing Holdings() before and after, since
// an error reply alone would not show that nothing was taken or given.
class PurchaseHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  // Opens an order for 60 magic bars and returns its id without paying it, so a test can choose
  // between PayOrder, RefundOrder and leaving it open. It returns an empty string if the reply
  // holds no order id. The checks in here are EXPECT because the fatal ASSERT macros work only in
  // functions that return void; a caller that needs the id has to assert on it.
  std::string Order() {
    // The server takes a birthday once and answers a second with ERROR_USER_BIRTHDAY_ALREADY_SET,
    // so without the flag a second Order() in the same test would fail here. Birthday 0 is 1
    // January 1970, which lifts the player out of the limit that applies while no birthday is
    // known.
    if (!birthdaySet_) EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
    birthdaySet_ = true;
    auto order = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_MagicBar_60"}, {"payChannel", "app"}});
    EXPECT_FALSE(order->isError()) << order->ToString();
    // With exceptions turned off, broken JSON gives a discarded value that is not an object, so
    // the next line returns an empty id instead of throwing.
    auto mess = nlohmann::json::parse(order->mess.value_or("{}"), nullptr, false);
    return mess.is_object() ? mess.value("orderId", "") : "";
  }
  // Tracks what Order() itself has sent. A test that sets the birthday through Send leaves this
  // false, and a later Order() in it would fail on the repeated birthday.
  bool birthdaySet_ = false;
};

// Follows one order through its life: unpaid, paid, asked for by another player, granted to its
// buyer, then asked for again. The order of the steps matters, because each refusal is expected
// for the state the order is in at that moment.
TEST_F(PurchaseHandlersTest, OnlyThePaymentPlatformsSidePaysAnOrder) {
  const std::string orderId = Order();
  ASSERT_FALSE(orderId.empty());
  // Taken after the order exists, so the comparison covers the refused requests and not the
  // opening of the order.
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
  // These rows run while the order is unpaid. After PayOrder below, the two rows expecting
  // ERROR_ORDER_NOT_PAID would no longer hold.
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.path, c.form)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  // Another player cannot take the order once it is paid.
  ASSERT_TRUE(srv_.PayOrder(orderId));
  EXPECT_FALSE(srv_.PayOrder(orderId)) << "an order is paid once";
  EXPECT_FALSE(srv_.PayOrder("DV0_0")) << "no such order";
  // Kept so that the later login with the first account can be checked to lead back to the same
  // player; otherwise the grant might be tested on someone who never bought anything.
  const std::string owner = player_;
  ASSERT_FALSE(LogIn(account_ + "-other").empty());
  // The id is passed explicitly because the session now belongs to the second player, whose
  // holdings are the ones that must stay unchanged.
  const std::string otherBefore = Holdings(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The answer is the same as for an order that does not exist, although this one exists and is
  // paid.
  EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}})->err, "ERROR_ORDER_NOT_FOUND");
  EXPECT_EQ(Holdings(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId), otherBefore);

  // The buyer is granted its bars once.
  ASSERT_EQ(LogIn(account_), owner);
  auto granted = Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}});
  EXPECT_FALSE(granted->isError()) << granted->ToString();
  // An exact count, which relies on the player having held no paid bars before. A second grant
  // would show as 120, which is why the same check is repeated after the replay.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, 60);
  // A replayed receipt is refused as used: no items are answered and nothing more is given.
  const std::string afterGrant = Holdings();
  auto repeated = Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}});
  EXPECT_EQ(repeated->err, "ERROR_RECEIPT_USED");
  // mess is optional, so it is tested before it is searched. A reply without one passes, since it
  // answers no items either.
  EXPECT_FALSE(repeated->mess && repeated->mess->find("itemAdded") != std::string::npos) << repeated->ToString();
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, 60);
  EXPECT_EQ(Holdings(), afterGrant);
}

// Works with three orders of one player: one left unpaid, one refunded before its grant and one
// refunded after it. Together they show which moves between the states are allowed and what each
// state answers when the grant is asked for.
TEST_F(PurchaseHandlersTest, ValidationGrantsOnlyAPaidOrderThatWasNotRefunded) {
  const std::string unpaid = Order();
  // Order() can be called again while the first order is still open; the two ids then live side by
  // side in different states.
  const std::string refundedBefore = Order();
  ASSERT_TRUE(srv_.PayOrder(refundedBefore));
  ASSERT_TRUE(srv_.RefundOrder(refundedBefore));
  EXPECT_FALSE(srv_.RefundOrder(refundedBefore)) << "refunded once";
  EXPECT_FALSE(srv_.RefundOrder(unpaid)) << "an unpaid order has nothing to refund";
  EXPECT_FALSE(srv_.PayOrder(refundedBefore)) << "a refunded order is not paid again";
  const std::string before = Holdings();
  // The made-up id carries this player's own id and is still not found, so looking right is not
  // enough. The empty id gets the same answer as an unknown one.
  struct Case {
    const char* what;
    std::string orderId;
    const char* err;
  } cases[] = {
      {"a made-up order", "DV" + player_ + "_999", "ERROR_ORDER_NOT_FOUND"},
      {"the test store's made-up receipt", "Free638712345678901234", "ERROR_ORDER_NOT_FOUND"},
      {"no order", "", "ERROR_ORDER_NOT_FOUND"},
      {"an unpaid order", unpaid, "ERROR_ORDER_NOT_PAID"},
      {"an order refunded before its grant", refundedBefore, "ERROR_ORDER_REFUNDED"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", c.orderId}})->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }

  // Refunded after its grant: the bars stay, the order stops counting toward the month's spend
  // and is not granted again.
  const std::string refundedAfter = Order();
  ASSERT_TRUE(srv_.PayOrder(refundedAfter));
  ASSERT_FALSE(Send("UserPurchase/API_IAPDovrel", {{"orderId", refundedAfter}})->isError());
  // Asks the server for the spend on every call, so the same lambda serves before and after the
  // refund. It falls back to -1 when the reply cannot be read, because a fallback of 0 would pass
  // as the amount expected after the refund.
  auto spent = [&] {
    auto meta = Send("UserPurchaseMeta/API_Fetch", {});
    auto j = nlohmann::json::parse(meta->mess.value_or("{}"), nullptr, false);
    return j.is_object() ? j.value("moneySpent", -1) : -1;
  };
  // One 60-bar order counts 600. The player has three such orders by now, so counting the unpaid
  // one or the one refunded earlier would give 1200 or more.
  EXPECT_EQ(spent(), 600);
  ASSERT_TRUE(srv_.RefundOrder(refundedAfter));
  EXPECT_EQ(spent(), 0);
  EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", refundedAfter}})->err, "ERROR_ORDER_REFUNDED");
  // Still 60: the refund takes no bars back, and the refused second request adds none.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity, 60);
}

// RefundStoredOrder is static and is given a folder, not srv_, so it changes the order in the
// stored data while srv_ keeps serving requests from the same data. The test then asks srv_ for
// the order to see that it reads the new state.
TEST_F(PurchaseHandlersTest, TheOperatorRefundsThroughTheDataFolderWhileTheServerRuns) {
  using Refund = server::GameApiServer::StoredRefund;
  const std::string paid = Order();
  const std::string unpaid = Order();
  ASSERT_TRUE(srv_.PayOrder(paid));
  std::string why;
  EXPECT_EQ(server::GameApiServer::RefundStoredOrder(Data().path(), paid, &why), Refund::Refunded) << why;
  // The running server sees the refund at once: the order is never granted.
  const std::string before = Holdings();
  EXPECT_EQ(Send("UserPurchase/API_IAPDovrel", {{"orderId", paid}})->err, "ERROR_ORDER_REFUNDED");
  EXPECT_EQ(Holdings(), before);

  // A folder of its own, so that the last case finds no database and the check after the loop can
  // tell whether the call left a file behind.
  engine::TempDir empty;
  struct Case {
    const char* what;
    std::string folder, orderId;
    Refund expected;
  } cases[] = {
      {"a refunded order", Data().path(), paid, Refund::NothingToRefund},
      {"an unpaid order", Data().path(), unpaid, Refund::NothingToRefund},
      {"no such order", Data().path(), "DV0_0", Refund::NothingToRefund},
      {"a folder without the database", empty.path(), paid, Refund::Failed},
  };
  for (const auto& c : cases) {
    // Cleared for each case; otherwise the reason left by the previous one would satisfy the check
    // that a refusal explains itself.
    why.clear();
    EXPECT_EQ(server::GameApiServer::RefundStoredOrder(c.folder, c.orderId, &why), c.expected) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // SQLite by default creates a database file that is not there when it is opened, so a mistyped
  // folder could end up with an empty database. The folder has to stay empty.
  EXPECT_TRUE(std::filesystem::is_empty(empty.path())) << "no database is made where there was none";
  // The unpaid order is still the buyer's to pay and be granted.
  ASSERT_TRUE(srv_.PayOrder(unpaid));
  // Also shows that the refused refund of this order above did not mark it as refunded.
  EXPECT_FALSE(Send("UserPurchase/API_IAPDovrel", {{"orderId", unpaid}})->isError());
}

// Sends its orders itself instead of calling Order(), which would set a birthday first and so end
// the state under test. The birthday cases come last for the same reason.
TEST_F(PurchaseHandlersTest, AMissingBirthdayHoldsThePlayerToTheStrictestLimit) {
  auto pre = Send("UserPurchase/API_preIAP", {{"item", "_IAP_MagicBar_60"}, {"platform", ""}, {"pay_channel", ""}});
  ASSERT_FALSE(pre->isError()) << pre->ToString();
  auto j = nlohmann::json::parse(pre->mess.value_or("{}"), nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_TRUE(j.value("canBuy", false));
  // The fallbacks, false for canBuy and 0 for limit, differ from the expected values, so a reply
  // without these fields fails the test.
  EXPECT_EQ(j.value("limit", 0), 5000);
  // The larger product goes past the limit of 5000 while the 60-bar one, at 600, fits. The second
  // order shows that a missing birthday narrows what can be bought but does not close the store.
  auto big = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_MagicBar_680"}, {"payChannel", "app"}});
  EXPECT_EQ(big->err, "ERROR_PURCHASE_LIMIT");
  auto order = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_MagicBar_60"}, {"payChannel", "app"}});
  EXPECT_FALSE(order->isError()) << order->ToString();

  // Birthdays are milliseconds since 1970, sent as text. The 25567 days from 1 January 1900 to
  // 1970 make -2208988800000, which is accepted; one millisecond earlier is refused. The rows
  // depend on their order: the refused ones must leave the birthday unset, the third sets it, and
  // the fourth is refused because it is set.
  struct Case {
    const char* what;
    std::string birthday;
    const char* err;
  } cases[] = {
      {"tomorrow", std::to_string((std::time(nullptr) + 86400) * int64_t{1000}), "ERROR_BAD_FIELD"},
      {"before 1900", "-2208988800001", "ERROR_BAD_FIELD"},
      {"the first of 1900", "-2208988800000", ""},
      {"a second one", "0", "ERROR_USER_BIRTHDAY_ALREADY_SET"},
  };
  for (const auto& c : cases) EXPECT_EQ(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", c.birthday}})->err, c.err) << c.what;
}

// The count is passed as text because that is how the form carries it.
TEST_F(PurchaseHandlersTest, TheGoldEventKeySellsOneToAHundredForMagicBars) {
  auto buy = [&](const std::string& count) {
    return Send("UserPurchase/API_item", {{"productId", "item_DailyEventKey_Gold"}, {"count", count}, {"buyInShop", "true"}});
  };
  // Out-of-range counts and a purse too small change nothing.
  std::string before = Holdings();
  // 0 and 101 sit just outside the range at either end. They are refused for the count itself,
  // with another error than the valid count of 100, which fails on its cost.
  for (const char* count : {"0", "101", "-1"}) EXPECT_EQ(buy(count)->err, "ERROR_BAD_FIELD") << count;
  EXPECT_EQ(buy("100")->err, "ERROR_MAGIC_BAR_NOT_ENOUGH") << "100 keys cost 5000 bars";
  EXPECT_EQ(Holdings(), before);
  // At 50 bars a key this costs 100, which the new player can pay from the starting purse.
  auto two = buy("2");
  ASSERT_FALSE(two->isError()) << two->ToString();
  EXPECT_NE(two->text.find("_Item_DailyEventKey_Gold"), std::string::npos) << two->text;
  EXPECT_NE(Holdings(), before);
}

TEST_F(PurchaseHandlersTest, AnEventTradeWithoutItsOwnLimitTakesAtMostFiftyAtOnce) {
  auto buy = [&](const std::string& count) {
    return Send("UserPurchase/API_item", {{"productId", "_Product_StarterPack"}, {"count", count}, {"buyInShop", "true"}});
  };
  const std::string before = Holdings();
  // 51 is the first count past the limit. 99 would be within the range of the gold event key, so
  // it shows that this product is held to a lower one.
  for (const char* count : {"51", "99", "0"}) EXPECT_EQ(buy(count)->err, "ERROR_BAD_FIELD") << count;
  EXPECT_EQ(Holdings(), before);
  // Fifty is a trade the server weighs: the purse decides.
  EXPECT_NE(buy("50")->err, "ERROR_BAD_FIELD");
}

// Two different bounds are tested: a limit for a single purchase, answered with ERROR_BAD_FIELD,
// and a stock that runs down over several purchases, answered with ERROR_OUT_OF_STOCK.
TEST_F(PurchaseHandlersTest, TheRelicTradesArePaidInShardsWithinTheirStockAndTheirLimit) {
  {
    // Opens a second connection to the running server's database to put shards in the player's
    // inventory. The braces end that connection before the next request is sent.
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(player_), "_Item_evRelic01_01", "item", 200);
    });
  }
  auto buy = [&](const char* product, int32_t count) {
    return Send("UserPurchase/API_item", {{"productId", product}, {"count", std::to_string(count)}, {"buyInShop", "true"}});
  };
  const std::string before = Holdings();
  // Past the product's own limit, or past what is left of its stock: refused, nothing changes.
  EXPECT_EQ(buy("_Product_evRelic01_Iron", 6)->err, "ERROR_BAD_FIELD");
  // The herb stock is 20. 21 is refused at once; after 18 are sold 2 are left, so 3 are refused
  // and 2 still go through. That last sale would fail if a refused purchase used up stock.
  EXPECT_EQ(buy("_Product_evRelic01_Herb", 21)->err, "ERROR_OUT_OF_STOCK");
  EXPECT_EQ(Holdings(), before);
  auto iron = buy("_Product_evRelic01_Iron", 5);
  ASSERT_FALSE(iron->isError()) << iron->ToString();
  auto herbs = buy("_Product_evRelic01_Herb", 18);
  ASSERT_FALSE(herbs->isError()) << herbs->ToString();
  EXPECT_EQ(buy("_Product_evRelic01_Herb", 3)->err, "ERROR_OUT_OF_STOCK");
  auto last = buy("_Product_evRelic01_Herb", 2);
  EXPECT_FALSE(last->isError()) << last->ToString();
}

// Runs in two phases, with 1000 medals added between them. Without medals, valid counts fail on
// the purse; with them, bad counts must still fail, and then the lack of medals cannot be the
// cause.
TEST_F(PurchaseHandlersTest, TheWinterShopsDrawsAndTradesAreRefusedPastTheirLimitsOrThePurse) {
  auto draw = [&](const std::string& count) {
    return Send("UserTreasureBox/API_submit", {{"boxId", "box_evWinter_01"}, {"count", count}});
  };
  auto buy = [&](const char* product, const std::string& count) {
    return Send("UserPurchase/API_item", {{"productId", product}, {"count", count}, {"buyInShop", "true"}});
  };
  ASSERT_FALSE(Send("UserTreasureBox/API_fetch", {{"boxId", "box_evWinter_01"}})->isError());
  // Without medals nothing is paid for; forged counts are refused before the purse is weighed.
  const std::string empty = Holdings();
  // Holds a function and not a finished reply, so each request is sent inside the loop, after the
  // holdings were noted and next to its own checks. Replies stored here would all be requested
  // while the array is being built.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<CGameServer::ServerRespond>()> send;
    const char* err;
  } broke[] = {
      {"a draw without medals", [&] { return draw("1"); }, "ERROR_ITEM_NOT_ENOUGH"},
      {"a trade without medals", [&] { return buy("_Product_evWinter_Herb", "1"); }, "ERROR_ITEM_NOT_ENOUGH"},
  };
  for (const auto& c : broke) {
    EXPECT_EQ(c.send()->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), empty) << c.what;
  }
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(player_), "_Item_EventMedal", "item", 1000);
    });
  }
  const std::string before = Holdings();
  // Each count lies just past a bound: 51 draws against 50, 4 crystals against 3, 101 herbs
  // against 100. The text that starts with 2 checks that the whole field must be a number and that
  // its leading digit is not taken as the count.
  Case forged[] = {
      {"no draw", [&] { return draw("0"); }, "ERROR_BAD_FIELD"},
      {"a negative draw", [&] { return draw("-3"); }, "ERROR_BAD_FIELD"},
      {"more than fifty draws", [&] { return draw("51"); }, "ERROR_BAD_FIELD"},
      {"a draw that is no number", [&] { return draw("2; DROP TABLE items"); }, "ERROR_BAD_FIELD"},
      {"a trade past the product's own limit", [&] { return buy("_Product_evWinter_Crystal", "4"); }, "ERROR_BAD_FIELD"},
      {"a trade past the store's limit", [&] { return buy("_Product_evWinter_Herb", "101"); }, "ERROR_BAD_FIELD"},
  };
  for (const auto& c : forged) {
    EXPECT_EQ(c.send()->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  // Within the limits the medals pay: three crystals, then a draw of two.
  auto crystals = buy("_Product_evWinter_Crystal", "3");
  EXPECT_FALSE(crystals->isError()) << crystals->ToString();
  auto two = draw("2");
  EXPECT_FALSE(two->isError()) << two->ToString();
  EXPECT_NE(Holdings(), before);
}

// The server keeps two kinds of counter here: stock that falls with each sale, and progress that
// must be reached before a reward can be taken. The coins added first keep the stock cases from
// failing on the purse.
TEST_F(PurchaseHandlersTest, AStockedProductAndAnAccumulationRewardAreSoldOnlyWithinTheirCounters) {
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(player_), "_Item_GCoin_001", "item", 1000);
    });
  }
  auto buy = [&](const char* product, int32_t count) {
    return Send("UserPurchase/API_item", {{"productId", product}, {"count", std::to_string(count)}, {"buyInShop", "true"}})->err;
  };
  // The rows share one stock of 3 and must stay in this order: 4 are refused, 2 are sold, 2 more
  // are refused with 1 left, 1 is sold, then nothing is left. The reward rows come before any bars
  // are bought, while the progress is still too low.
  struct Case {
    const char* what;
    const char* product;
    int32_t count;
    const char* err;
  } stocked[] = {
      {"more than the stock", "_Product_Iron_Stock3", 4, "ERROR_OUT_OF_STOCK"},
      {"two of three", "_Product_Iron_Stock3", 2, ""},
      {"two more of the last one", "_Product_Iron_Stock3", 2, "ERROR_OUT_OF_STOCK"},
      {"the last one", "_Product_Iron_Stock3", 1, ""},
      {"sold out", "_Product_Iron_Stock3", 1, "ERROR_OUT_OF_STOCK"},
      {"a reward below its progress", "_Accu_MagicBar_60", 1, "ERROR_ACCUMULATION_NOT_ENOUGH"},
      {"a reward twice at once", "_Accu_MagicBar_60", 2, "ERROR_BAD_FIELD"},
  };
  for (const auto& c : stocked) {
    // Noted inside the loop because the accepted rows change the holdings. The comparison is made
    // where an error is expected, which is where err has a first character.
    const std::string before = Holdings();
    EXPECT_EQ(buy(c.product, c.count), c.err) << c.what;
    if (*c.err) EXPECT_EQ(Holdings(), before) << c.what;
  }
  // A reward has no price to pay with money.
  EXPECT_EQ(Send("UserPurchase/API_initIAPDovrel", {{"productId", "_Accu_MagicBar_60"}, {"payChannel", "app"}})->err,
            "ERROR_PRODUCT_NOT_FOUND");

  // 60 bought magic bars reach the reward's progress; it is redeemed once.
  const std::string orderId = Order();
  ASSERT_TRUE(srv_.PayOrder(orderId));
  // The order has to be granted here, not just paid, before the reward is asked for.
  ASSERT_FALSE(Send("UserPurchase/API_IAPDovrel", {{"orderId", orderId}})->isError());
  auto redeemed = Send("UserPurchase/API_item", {{"productId", "_Accu_MagicBar_60"}, {"count", "1"}, {"buyInShop", "true"}});
  ASSERT_FALSE(redeemed->isError()) << redeemed->ToString();
  auto mess = nlohmann::json::parse(redeemed->mess.value_or("{}"), nullptr, false);
  // Indexing a missing key on a non-const JSON object adds a null, so a reply without itemAdded
  // fails on is_array. The is_object test has to come first, because indexing text or a number by
  // key throws.
  ASSERT_TRUE(mess.is_object() && mess["itemAdded"].is_array());
  EXPECT_EQ(mess["itemAdded"][0].value("itemId", ""), "_Item_Herb");
  EXPECT_EQ(mess["itemAdded"][0].value("quantity", 0), 20);
  const std::string after = Holdings();
  // The error is no longer ERROR_ACCUMULATION_NOT_ENOUGH: the progress is reached, and it is the
  // single redemption that is used up.
  EXPECT_EQ(buy("_Accu_MagicBar_60", 1), "ERROR_OUT_OF_STOCK");
  EXPECT_EQ(Holdings(), after);
}

TEST_F(PurchaseHandlersTest, APriceStepProductCostsTheStepOfItsFlagAndSellsOneStepAtATime) {
  // Reads the coins from the database on a connection of its own for each call, so it sees what
  // the server has stored. An item the player does not have counts as 0.
  auto coins = [&] {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    int32_t held = 0;
    db.Read([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), "_Item_GCoin_001", "item");
      held = item ? item->quantity : 0;
    });
    return held;
  };
  auto buy = [&](const char* count) {
    return Send("UserPurchase/API_item", {{"productId", "_Product_Crystal_Steps"}, {"count", count}, {"buyInShop", "true"}})->err;
  };
  // The player keeps 250 coins: enough for the first step, not for the second.
  {
    // Brings the player to exactly 250 whatever the start was: AddItem receives the difference,
    // which is negative for a player who holds more. With 300 coins it would be -50.
    const int32_t held = coins();
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, PlayerId(), "_Item_GCoin_001", "item", 250 - held);
    });
  }
  const int32_t start = coins();
  ASSERT_EQ(start, 250);
  std::string before = Holdings();
  // Two steps would cost 100 + 200 = 300, more than the 250 held, yet the answer is about the
  // count. The count is therefore judged before the purse.
  EXPECT_EQ(buy("2"), "ERROR_BAD_FIELD") << "two steps in one purchase";
  EXPECT_EQ(Holdings(), before);
  ASSERT_EQ(buy("1"), "");
  // Leaves 150 coins, so the next purchase fails at the second step's 200 but would succeed if the
  // first step's price of 100 were charged again.
  EXPECT_EQ(coins(), start - 100) << "the first step";
  // The second step costs 200 coins, which the player no longer holds.
  before = Holdings();
  EXPECT_EQ(buy("1"), "ERROR_ITEM_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);

  // The catalogue answers every step; the client picks the one its flag names.
  auto reply = Send("UserPurchase/API_fetchProduct", {{"categories", R"(["Item"])"}});
  ASSERT_FALSE(reply->isError()) << reply->ToString();
  auto mess = nlohmann::json::parse(reply->mess.value_or("{}"), nullptr, false);
  ASSERT_TRUE(mess.is_object() && mess["allProductTbl"].is_array());
  const auto& table = mess["allProductTbl"];
  nlohmann::json row;
  // Products are read from index 1 on, each as an array: id at 0, category at 1, type at 2, prices
  // at 5. row stays null if the product is not listed, and the check below then prints the whole
  // table.
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i][0] == "_Product_Crystal_Steps") row = table[i];
  ASSERT_TRUE(row.is_array()) << table.dump();
  EXPECT_EQ(row[2], "PriceStep");
  // A price-step product has one list of price lines per step. Index 1 is the second step, whose
  // 200 coins match the purchase refused above; index 2 is paid with another item.
  ASSERT_EQ(row[5].size(), 3u);
  EXPECT_EQ(row[5][1][0].value("quantity", 0), 200);
  EXPECT_EQ(row[5][2][0].value("itemId", ""), "_Item_Bar_MagicAny");
  for (size_t i = 1; i < table.size(); ++i) EXPECT_EQ(table[i][1], "Item") << "only the asked category";
}

// Starts with the catalogue in use and then puts in one of its own, since the closed sales and odd
// locks need products made for them.
TEST_F(PurchaseHandlersTest, ALockedOrClosedProductIsRefusedAndNothingChanges) {
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, PlayerId(), "_Item_GCoin_001", "item", 1000);
    });
  }
  auto buy = [&](const std::string& product) {
    return Send("UserPurchase/API_item", {{"productId", product}, {"count", "1"}, {"buyInShop", "true"}})->err;
  };
  std::string before = Holdings();
  EXPECT_EQ(buy("_Product_Gold_AfterC1S2"), "ERROR_PRODUCT_LOCKED") << "the stage is not cleared";
  EXPECT_EQ(Holdings(), before);
  {
    // Writes the flag straight into the player's data instead of playing the stage. The same
    // purchase that was refused a moment ago then succeeds, so the flag is what opens the product.
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, PlayerId(), "_Stage_C1S2", "flag", 1);
    });
  }
  EXPECT_EQ(buy("_Product_Gold_AfterC1S2"), "") << "open once the stage is cleared";

  // Products this test brings: one whose sale ended, one not yet on sale, one behind a lock the
  // server cannot judge, a money product whose sale ended, and an item product locked by an item.
  const std::string ended = R"("SaleStart": 1000, "SaleEnd": 2000)";
  const std::string coinPrice = R"("Price": [{"ItemId": "_Item_GCoin_001", "Quantity": 10}])";
  const std::string herb = R"("Product": [{"ItemId": "_Item_Herb", "Type": "item", "Quantity": 1}])";
  // Use is called on the class and not on srv_, so the replaced catalogue does not go away with
  // the fixture. Every request from here to the closing Use call is judged against these five
  // products.
  server::StoreCatalogue::Use("[" +
      std::string(R"({"ProductId": "ended", "Category": "Item", )") + ended + ", " + coinPrice + ", " + herb + "}," +
      R"({"ProductId": "later", "Category": "Item", "SaleStart": 4102444800000, )" + coinPrice + ", " + herb + "}," +
      R"({"ProductId": "weekday", "Category": "Item", "Param": {"unlock": [{"Weekday": [1]}]}, )" + coinPrice + ", " + herb + "}," +
      R"({"ProductId": "herbless", "Category": "Item", "Param": {"lock": [{"Item": {"ItemId": "_Item_GCoin_001", "Quantity": 5}}]}, )" +
      coinPrice + ", " + herb + "}," +
      R"({"ProductId": "endedIap", "Category": "IAP", )" + ended + R"(, "Price": [{"Iap": "endedIap", "Quantity": 600}], )" + herb + "}]");
  // The locks work in opposite directions: an unlock condition has to be met before the product is
  // sold, while a lock condition closes it when met. "herbless" is closed by holding 5 coins, and
  // the player still holds coins from the start of the test.
  struct Case {
    const char* what;
    std::string path;
    CWebBase::Form form;
    const char* err;
  } cases[] = {
      {"a sale that ended", "UserPurchase/API_item", {{"productId", "ended"}, {"count", "1"}, {"buyInShop", "true"}}, "ERROR_PRODUCT_NOT_AVAILABLE"},
      {"a sale not yet open", "UserPurchase/API_item", {{"productId", "later"}, {"count", "1"}, {"buyInShop", "true"}}, "ERROR_PRODUCT_NOT_AVAILABLE"},
      {"a lock the server cannot judge", "UserPurchase/API_item", {{"productId", "weekday"}, {"count", "1"}, {"buyInShop", "true"}}, "ERROR_PRODUCT_LOCKED"},
      {"locked while the player holds coins", "UserPurchase/API_item", {{"productId", "herbless"}, {"count", "1"}, {"buyInShop", "true"}},
       "ERROR_PRODUCT_LOCKED"},
      {"a money product whose sale ended", "UserPurchase/API_initIAPDovrel", {{"productId", "endedIap"}, {"payChannel", "app"}},
       "ERROR_PRODUCT_NOT_AVAILABLE"},
      {"its pre-order", "UserPurchase/API_preIAP", {{"item", "endedIap"}, {"platform", ""}, {"pay_channel", ""}}, "ERROR_PRODUCT_NOT_AVAILABLE"},
      {"a product of the sample that this catalogue lacks", "UserPurchase/API_item",
       {{"productId", "_Product_Herb_1"}, {"count", "1"}, {"buyInShop", "true"}}, "ERROR_PRODUCT_NOT_FOUND"},
  };
  // Noted again because the purchase that succeeded above changed the holdings.
  before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.path, c.form)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  auto listed = Send("UserPurchase/API_fetchProduct", {});
  // The search includes both quotation marks, so it does not match the longer id endedIap. A
  // product behind a lock is still listed, unlike one whose sale has closed.
  EXPECT_EQ(listed->text.find("\"ended\""), std::string::npos) << "a closed sale is not listed";
  EXPECT_NE(listed->text.find("\"weekday\""), std::string::npos);
  // Has to stay after the last request that needs the products above. The checks in between are
  // EXPECT, so a failed one does not end the test before this line.
  server::StoreCatalogue::Use("");
}

// The catalogue leaves out what it cannot sell as written, and keeps the rest.
TEST(StoreCatalogueTest, BadRecordsAreLeftOutAndStepsAreCapped) {
  const std::string herb = R"("Product": [{"ItemId": "_Item_Herb", "Type": "item", "Quantity": 1}])";
  const std::string price = R"("Price": [{"ItemId": "_Item_GCoin_001", "Quantity": 10}])";
  struct Case {
    const char* what;
    std::string record;
  } bad[] = {
      {"no id", R"({"Category": "Item", )" + price + ", " + herb + "}"},
      {"no contents", R"({"ProductId": "x", "Category": "Item", )" + price + "}"},
      {"an unknown category", R"({"ProductId": "x", "Category": "Toys", )" + price + ", " + herb + "}"},
      {"an unknown type", R"({"ProductId": "x", "Category": "Item", "ProductType": "Auction", )" + price + ", " + herb + "}"},
      {"a price line without quantity", R"({"ProductId": "x", "Category": "Item", "Price": [{"ItemId": "_Item_GCoin_001"}], )" + herb + "}"},
      {"no price", R"({"ProductId": "x", "Category": "Item", "Price": [], )" + herb + "}"},
      {"steps without a flag", R"({"ProductId": "x", "Category": "Item", "ProductType": "PriceStep", "Price": [[{"ItemId": "a", "Quantity": 1}]], )" + herb + "}"},
      {"a content without type", R"({"ProductId": "x", "Category": "Item", )" + price + R"(, "Product": [{"ItemId": "a", "Quantity": 1}]})"},
      {"a reward without counters", R"({"ProductId": "x", "Category": "Accu", "Price": [], )" + herb + "}"},
      {"no object", R"("x")"},
  };
  // The good record follows the bad one, so the parser has to carry on past what it leaves out.
  // The size is asserted first because products[0] must not be read from an empty list.
  for (const auto& c : bad) {
    auto catalogue = server::StoreCatalogue::Parse("[" + c.record + R"(, {"ProductId": "ok", "Category": "Item", )" + price + ", " + herb + "}]");
    ASSERT_EQ(catalogue.products.size(), 1u) << c.what;
    EXPECT_EQ(catalogue.products[0].id, "ok") << c.what;
  }
  auto steps = server::StoreCatalogue::Parse(
      R"([{"ProductId": "s", "Category": "Item", "ProductType": "PriceStep", "Param": {"priceStepFlag": {"ItemId": "f", "Quantity": 0}},
           "Price": [[{"ItemId": "a", "Quantity": 1}], [{"ItemId": "a", "Quantity": 2}], [{"ItemId": "a", "Quantity": 3}]], )" + herb + "}]");
  ASSERT_EQ(steps.products.size(), 1u);
  EXPECT_EQ(steps.products[0].PriceAt(0)[0].quantity, 1);
  // The three steps have the indexes 0 to 2; 5 lies past them and gets the third step's price of 3
  // instead of reading beyond the list.
  EXPECT_EQ(steps.products[0].PriceAt(5)[0].quantity, 3) << "capped at the last step";
  // The catalogue has to be an array. An object gives an empty catalogue and not an exception.
  EXPECT_TRUE(server::StoreCatalogue::Parse("{}").products.empty());
}

}  // namespace

// The fixture is declared in the unnamed namespace closed above, but its name is still visible in
// the rest of this source file. The card has 3 by 3 cells, and the test opens all nine before it
// turns to the looping card.
TEST_F(PurchaseHandlersTest, TheWinterBingoOpensOnlyFreeCellsOnItsCardAndResetsOnlyATouchedLoopingCard) {
  const char* box = "box_evWinter_Bingo";
  // Names the cell to open in param, whereas draw below sends no param and so names no cell.
  auto cell = [&](const std::string& count, const std::string& param) {
    return Send("UserTreasureBox/API_submit", {{"boxId", box}, {"count", count}, {"param", param}});
  };
  auto draw = [&](const std::string& count) { return Send("UserTreasureBox/API_submit", {{"boxId", box}, {"count", count}}); };
  auto reset = [&] { return Send("UserTreasureBox/API_resetBox", {{"boxId", box}}); };
  ASSERT_FALSE(Send("UserTreasureBox/API_fetch", {{"boxId", box}})->isError());
  // Refused for lack of medals, and the cell stays free: the same cell is opened successfully once
  // the medals are there.
  EXPECT_EQ(cell("1", R"({"x":0,"y":0})")->err, "ERROR_ITEM_NOT_ENOUGH");
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(player_), "_Item_EventMedal", "item", 1000);
    });
  }
  auto first = cell("1", R"({"x":0,"y":0})");
  ASSERT_FALSE(first->isError()) << first->ToString();
  const std::string before = Holdings();
  // With (0,0) open, 8 cells are left, so 9 are refused for the card and 51 for the count itself.
  // The card can be touched and still not be reset, as the last row shows for one with bonuses.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<CGameServer::ServerRespond>()> send;
    const char* err;
  } forged[] = {
      {"a taken cell", [&] { return cell("1", R"({"x":0,"y":0})"); }, "ERROR_TREASURE_BOX_CELL_TAKEN"},
      {"a cell right of the card", [&] { return cell("1", R"({"x":3,"y":0})"); }, "ERROR_TREASURE_BOX_INVALID_CELL"},
      {"a cell above the card", [&] { return cell("1", R"({"x":1,"y":-1})"); }, "ERROR_TREASURE_BOX_INVALID_CELL"},
      {"one cell paid as two", [&] { return cell("2", R"({"x":1,"y":0})"); }, "ERROR_TREASURE_BOX_INVALID_CELL"},
      {"a cell named in text", [&] { return cell("1", R"({"x":"1","y":0})"); }, "ERROR_BAD_FIELD"},
      {"more cells than are left", [&] { return draw("9"); }, "ERROR_TREASURE_BOX_NOT_ENOUGH_PRIZES"},
      {"fifty-one at once", [&] { return draw("51"); }, "ERROR_BAD_FIELD"},
      {"a reset of a card with bonuses", reset, "ERROR_TREASURE_BOX_CANNOT_RESET"},
  };
  for (const auto& c : forged) {
    EXPECT_EQ(c.send()->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  // The eight cells left clear the card (nothing forged took one) and the looping card follows:
  // it cannot be reset untouched, but can once a cell is open.
  auto rest = draw("8");
  ASSERT_FALSE(rest->isError()) << rest->ToString();
  EXPECT_EQ(reset()->err, "ERROR_TREASURE_BOX_CANNOT_RESET");
  // All cells of the first card were open, so opening (2,2) here shows that a new card is in play.
  // Opening it once more after the reset shows that the reset freed it.
  ASSERT_FALSE(cell("1", R"({"x":2,"y":2})")->isError());
  EXPECT_FALSE(reset()->isError());
  EXPECT_FALSE(cell("1", R"({"x":2,"y":2})")->isError());
}

// Ownership is counted in the database as well as compared through Holdings().
TEST_F(PurchaseHandlersTest, AUnitProductGivesTheUnitOnceAndNeverASecondCopy) {
  auto buy = [&](const std::string& count) {
    return Send("UserPurchase/API_item", {{"productId", "_Product_Unit_Kira"}, {"count", count}, {"buyInShop", "true"}});
  };
  // Counts matching units instead of looking for one, so a second copy would show as 2.
  auto kiras = [&] {
    int n = 0;
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Read([&](server::GameDatabase::Transaction& t) {
      for (const auto& u : server::UnitStore::Units(t, PlayerId())) n += u.unitId == "_Unit_Kira";
    });
    return n;
  };
  // Sets the purse to an exact amount by spending both kinds of magic bar in full and adding the
  // new amount. All of it happens in one Write, and the amounts are read from the same transaction
  // that spends them.
  auto setBars = [&](int32_t bars) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::SpendMagicBars(t, PlayerId(), server::PlayerStore::MagicBars(t, PlayerId(), false) +
                                                             server::PlayerStore::MagicBars(t, PlayerId(), true));
      server::PlayerStore::AddMagicBars(t, PlayerId(), bars, 0);
    });
  };
  setBars(299);
  EXPECT_EQ(buy("1")->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");
  EXPECT_EQ(kiras(), 0);
  setBars(1000);
  const std::string rich = Holdings();
  // Two copies in one purchase are refused as any other count but one.
  for (const char* count : {"2", "0"}) EXPECT_EQ(buy(count)->err, "ERROR_BAD_FIELD") << count;
  // With 1000 bars, enough for the purchase that follows, the refusals come from the count.
  EXPECT_EQ(Holdings(), rich);
  EXPECT_EQ(kiras(), 0);

  auto bought = buy("1");
  ASSERT_FALSE(bought->isError()) << bought->ToString();
  EXPECT_EQ(kiras(), 1);
  // The reply carries the new unit, as a drawn unit's does.
  auto reply = nlohmann::json::parse(bought->text, nullptr, false);
  ASSERT_TRUE(reply.is_object()) << bought->text;
  // A reply without _unit falls back to null, whose text does not contain the unit, so the check
  // fails with the reply printed.
  EXPECT_NE(reply.value("_unit", nlohmann::json()).dump().find("_Unit_Kira"), std::string::npos) << bought->text;
  const std::string after = Holdings();
  EXPECT_NE(after, rich);

  // Owned, the unit is sold no more: nothing is taken.
  EXPECT_EQ(buy("1")->err, "ERROR_ALREADY_PURCHASED");
  EXPECT_EQ(Holdings(), after);
  EXPECT_EQ(kiras(), 1);
}

// The pass exists as two products, one paid in bars and one in money, and buying either must close
// the other. Here it is bought for bars and then ordered for money. The birthday is set through
// Send, so a call to Order() in this test would try to set it twice.
TEST_F(PurchaseHandlersTest, TheWinterPassIsBoughtOnceForItsOwnPriceAndNeverOrderedAgain) {
  auto buy = [&](const std::string& count) {
    return Send("UserPurchase/API_item", {{"productId", "_Product_EventPass_Winter"}, {"count", count}, {"buyInShop", "true"}});
  };
  // The money offer is asked of a player whose age is known.
  EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
  EXPECT_EQ(buy("1")->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddMagicBars(t, std::stoll(player_), 2000, 0);
    });
  }
  const std::string rich = Holdings();
  // Asked with 2000 bars in the purse, so the refusal is about the count, not the price.
  EXPECT_EQ(buy("2")->err, "ERROR_BAD_FIELD");
  EXPECT_EQ(Holdings(), rich);
  auto bought = buy("1");
  ASSERT_FALSE(bought->isError()) << bought->ToString();
  const std::string after = Holdings();
  EXPECT_NE(after, rich);
  // Held once, the pass is sold no more: not for bars, not for money.
  EXPECT_EQ(buy("1")->err, "ERROR_ALREADY_PURCHASED");
  // The refusal comes when the order is opened, before there is an order id that could be paid.
  EXPECT_EQ(Send("UserPurchase/API_initIAPDovrel", {{"productId", "_IAP_EventPass_Winter"}, {"payChannel", "app"}})->err,
            "ERROR_ALREADY_PURCHASED");
  EXPECT_EQ(Holdings(), after);
}
