// The shop hub's products over the real wire: an exchange is refused beyond the stock left or the
// currency held, and a refused one changes nothing; the counts asked of the exchange's count
// chooser are taken, up to its 100 for a product without a stock limit. A costume is sold once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/game/ForgedRequestTestSupport.h"
#include "player/CPlayerInfo.h"
#include "server/game/PlayerStore.h"

namespace {

class ExchangePurchaseTest : public servertest::ForgedRequestFixture {
 protected:
  void Give(const char* itemId, int32_t quantity) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, PlayerId(), itemId, "item", quantity); });
  }
  int64_t Held(const char* itemId) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    int64_t held = 0;
    db.Write([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, PlayerId(), itemId, "item");
      held = item ? item->quantity : 0;
    });
    return held;
  }
  std::string Exchange(const char* product, int32_t count) {
    return Send("UserPurchase/API_item", {{"productId", product}, {"count", std::to_string(count)}, {"buyInShop", "true"}})->err;
  }
};

TEST_F(ExchangePurchaseTest, AnExchangeIsRefusedBeyondTheStockLeftOrTheCurrencyHeld) {
  Give("_Item_FriendPoint", 250);
  Give("_Item_WantedBossCoin", 25);
  const int64_t herbs = Held("_Item_Herb"), iron = Held("_Item_Iron");
  struct Case {
    const char* what;
    const char* product;
    int32_t count;
    const char* err;
  } cases[] = {
      {"three for 250 points at 100", "_Friend_Herb_5", 3, "ERROR_ITEM_NOT_ENOUGH"},
      {"more than the shop offers at once", "_Friend_Herb_5", 101, "ERROR_BAD_FIELD"},
      {"two for 250 points", "_Friend_Herb_5", 2, ""},
      {"a ticket for the 50 points left", "_Friend_TicketChar_1", 1, "ERROR_ITEM_NOT_ENOUGH"},
      {"three coins' worth beyond 25 coins", "_ArenaPVE_Iron_3", 3, "ERROR_ITEM_NOT_ENOUGH"},
      {"two of the boss shop's ten", "_ArenaPVE_Iron_3", 2, ""},
  };
  for (const auto& c : cases) {
    const std::string before = Holdings();
    EXPECT_EQ(Exchange(c.product, c.count), c.err) << c.what;
    if (*c.err) EXPECT_EQ(Holdings(), before) << c.what;
  }
  EXPECT_EQ(Held("_Item_FriendPoint"), 50);
  EXPECT_EQ(Held("_Item_Herb"), herbs + 10);
  EXPECT_EQ(Held("_Item_WantedBossCoin"), 5);
  EXPECT_EQ(Held("_Item_Iron"), iron + 6);
  EXPECT_EQ(Held("_Counter_ArenaPVE_Iron_3"), 2) << "the bought count rises by the count";

  // The ticket has one exchange: a second is out of stock, however many points are held.
  Give("_Item_FriendPoint", 2000);
  EXPECT_EQ(Exchange("_Friend_TicketChar_1", 2), "ERROR_OUT_OF_STOCK");
  EXPECT_EQ(Exchange("_Friend_TicketChar_1", 1), "");
  const std::string before = Holdings();
  EXPECT_EQ(Exchange("_Friend_TicketChar_1", 1), "ERROR_OUT_OF_STOCK");
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(Held("_Item_FriendPoint"), 1550);
  // A product without a stock limit takes the count chooser's largest count of 100.
  Give("_Item_FriendPoint", 100 * 100);
  EXPECT_EQ(Exchange("_Friend_Herb_5", 100), "");
  EXPECT_EQ(Held("_Item_Herb"), herbs + 510);
}

// The catalogue lists the exchange products with their currencies and stock items, as the shop reads them.
TEST_F(ExchangePurchaseTest, TheCatalogueListsTheExchangeProductsWithTheirCurrencies) {
  auto reply = Send("UserPurchase/API_fetchProduct", {{"categories", R"(["Friend","ArenaPVEShop"])"}});
  ASSERT_FALSE(reply->isError()) << reply->ToString();
  auto mess = nlohmann::json::parse(reply->mess.value_or("{}"), nullptr, false);
  ASSERT_TRUE(mess.is_object() && mess["allProductTbl"].is_array());
  std::vector<std::string> rows;
  for (size_t i = 1; i < mess["allProductTbl"].size(); ++i) {
    const auto& row = mess["allProductTbl"][i];
    rows.push_back(row[0].get<std::string>() + " " + row[1].get<std::string>() + " " + row[5][0].value("itemId", "") + " " +
                   std::to_string(row[5][0].value("quantity", 0)) + " " +
                   (row[7].contains("stockItem") ? std::to_string(row[7]["stockItem"].value("Quantity", 0)) : "-"));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"_Friend_Herb_5 Friend _Item_FriendPoint 100 -",
                                            "_Friend_TicketChar_1 Friend _Item_FriendPoint 500 1",
                                            "_ArenaPVE_Iron_3 ArenaPVEShop _Item_WantedBossCoin 10 10"}));
}

TEST_F(ExchangePurchaseTest, ACostumeIsSoldOnceForMagicBarsOrThroughTheStore) {
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddMagicBars(t, PlayerId(), 1000, 0); });
  }
  EXPECT_EQ(Exchange("_Skin_Aria_Summer", 2), "ERROR_BAD_FIELD") << "one costume at a time";
  EXPECT_EQ(Exchange("_Skin_Aria_Summer", 1), "");
  EXPECT_EQ(Held("_Skin2D_Aria_Summer"), 1);
  EXPECT_EQ(Held("_Skin3D_Aria_Summer"), 1);
  std::string before = Holdings();
  EXPECT_EQ(Exchange("_Skin_Aria_Summer", 1), "ERROR_ALREADY_PURCHASED");
  EXPECT_EQ(Holdings(), before);
  // A store-paid costume the player holds is not ordered again.
  EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
  Give("_Skin2D_Bram_Knight", 1);
  before = Holdings();
  EXPECT_EQ(Send("UserPurchase/API_initIAPDovrel", {{"productId", "_Skin_Bram_Knight"}, {"payChannel", "app"}})->err,
            "ERROR_ALREADY_PURCHASED");
  EXPECT_EQ(Holdings(), before);
  auto order = Send("UserPurchase/API_initIAPDovrel", {{"productId", "_Skin_Dara_Festival"}, {"payChannel", "app"}});
  EXPECT_FALSE(order->isError()) << order->ToString();
}

// The first-purchase offer is claimed free, only after a magic-bar purchase and only once; it is
// no store product, so it cannot be ordered for money either.
TEST_F(ExchangePurchaseTest, TheFirstPurchaseOfferIsClaimedOnceAfterAMagicBarPurchase) {
  std::string before = Holdings();
  EXPECT_EQ(Exchange("event_firstTimeIAP", 1), "ERROR_PRODUCT_LOCKED") << "no magic bars bought yet";
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(Send("UserPurchaseMeta/API_setBirthday", {{"birthday", "0"}})->isError());
  EXPECT_EQ(Send("UserPurchase/API_initIAPDovrel", {{"productId", "event_firstTimeIAP"}, {"payChannel", "app"}})->err,
            "ERROR_PRODUCT_NOT_FOUND");
  EXPECT_EQ(Send("UserPurchase/API_preIAP", {{"item", "event_firstTimeIAP"}, {"platform", ""}, {"pay_channel", ""}})->err, "ERROR_PRODUCT_NOT_FOUND");

  Give("_Counter_MagicBarPurchase", 60);
  const int64_t blueprints = Held("_Item_Blueprint_bwch0057"), gold = Held("_Item_GCoin_001");
  EXPECT_EQ(Exchange("event_firstTimeIAP", 2), "ERROR_BAD_FIELD");
  EXPECT_EQ(Exchange("event_firstTimeIAP", 1), "");
  EXPECT_EQ(Held("_Item_Blueprint_bwch0057"), blueprints + 100);
  EXPECT_EQ(Held("_Item_SkipTicket"), 10);
  EXPECT_EQ(Held("_Item_GCoin_001"), gold + 28888);
  before = Holdings();
  EXPECT_EQ(Exchange("event_firstTimeIAP", 1), "ERROR_ALREADY_PURCHASED");
  EXPECT_EQ(Holdings(), before);
}

}  // namespace

namespace {

// The level pass over the real wire: the pass is ordered only while not owned, and each reward is
// claimed once, in row order, only with the pass and once the player's level on the server reaches
// it; every refusal changes nothing.
TEST_F(ExchangePurchaseTest, LevelPassRewardsAreClaimedInOrderWithThePassAndTheLevel) {
  auto flag = [&](int32_t quantity) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, PlayerId(), "_flag_levelpass_01", "flag", quantity);
    });
  };
  auto preOrder = [&] {
    return Send("UserPurchase/API_preIAP", {{"item", "_IAP_LevelPass_01"}, {"platform", "Dovrel"}, {"pay_channel", "app"}})->err;
  };
  EXPECT_EQ(preOrder(), "") << "the pass is on sale to a player without it";
  std::string before = Holdings();
  EXPECT_EQ(Exchange("_LevelPass_01_R1", 1), "ERROR_ACCUMULATION_NOT_ENOUGH") << "no reward without the pass";
  EXPECT_EQ(Holdings(), before);

  flag(100);
  EXPECT_EQ(preOrder(), "ERROR_PRODUCT_LOCKED") << "an owned pass is not sold again";
  before = Holdings();
  for (const char* later : {"_LevelPass_01_R2", "_LevelPass_01_R6"}) EXPECT_EQ(Exchange(later, 1), "ERROR_PRODUCT_LOCKED") << later;
  EXPECT_EQ(Exchange("_LevelPass_01_R1", 2), "ERROR_BAD_FIELD") << "a reward is one claim";
  EXPECT_EQ(Holdings(), before);
  EXPECT_EQ(Exchange("_LevelPass_01_R1", 1), "");
  EXPECT_EQ(Exchange("_LevelPass_01_R1", 1), "ERROR_OUT_OF_STOCK") << "claimed once";
  // The second reward needs level 3, which the server's own record of the player says is not reached.
  before = Holdings();
  EXPECT_EQ(Exchange("_LevelPass_01_R2", 1), "ERROR_PRODUCT_LOCKED");
  EXPECT_EQ(Holdings(), before);
  {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      auto account = server::PlayerStore::Find(t, PlayerId());
      ASSERT_TRUE(account);
      account->exp = CPlayerInfo::GetTotalExplFromAccountLevel(3);
      server::PlayerStore::Store(t, *account);
    });
  }
  EXPECT_EQ(Exchange("_LevelPass_01_R2", 1), "");
}

}  // namespace
