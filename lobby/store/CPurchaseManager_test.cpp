/*
 * Checks the in-game store from end to end: how catalogue rows become products with prices, stock
 * and order, when a category is loaded again, and what a purchase grants, refuses and reports.
 * Catalogue tests run against a local game server that either sells the sample design data or
 * answers with scripted replies, and a settable clock ages the cache. The purchase tests build on
 * that fixture and route the pay screen to an SDK substitute that pays the order on the same
 * server. Later sections drive the birthday box and the other store platforms through real UI
 * boxes, advanced by coroutines. The last section skips server and login, passing single rows
 * through the reply reader into ProductInfo::SetUp.
 */
#include "lobby/store/CPurchaseManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Amounts arrive in the currency's smallest unit: 5000 CNY is shown as 50.00 and 5 as 0.05, while
// 1200 JPY has no decimals and stays 1200. Currencies without the sign, and an empty code, still
// get two decimals. For a negative amount the minus stands after the sign.
TEST(CPurchaseManager, MoneyTextsCarryTheYenSignOnlyForYenAndYuan) {
  // The bytes C2 A5 are the yen sign in UTF-8. The literal is split after them because a hex
  // escape takes in every hex digit that follows, so "\xA51200" would be read as one oversized
  // character. Before a minus no split is needed.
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
  // The three numbers differ, so a conversion that mixed up the quantity and the break level would
  // show up in the checks below.
  CGameServer::CPurchase::CPurchasedItem wire{"_Unit_Aria", "unit", 1, 2, 3, true};
  auto item = CPurchaseManager::CPurchasedItem::FromGameServerPurchasedItem(wire);
  EXPECT_EQ(item.itemId, "_Unit_Aria");
  EXPECT_EQ(item.type, "unit");
  EXPECT_EQ(item.quantity, 1);
  EXPECT_EQ(item.toBreakLevel, 3);
  EXPECT_TRUE(item.isNew);
}

}  // namespace

// The catalogue against the local game server: what it loads, when it loads again, and how a
// product is priced from the player's inventory.
#include <nlohmann/json.hpp>

#include "core/cache/ExpirableDataCache.h"
#include "engine/app/Resources.h"
#include "lobby/store/CL_CostumeStorePage.h"
#include "lobby/store/CIAPPlatform_Dovrel.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/SDKConstData.h"
#include "player/PlayerServerTestSupport.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "services/analytics/TASDKHelper.h"

namespace {

using EItemType = CPurchaseManager::EItemType;
using EInventoryType = CPurchaseManager::EInventoryType;

// Gives each test a logged-in player, the store manager and a clock it can move. Tests either
// script the catalogue reply or let the local server answer from the design data.
class PurchaseCatalogueTest : public playertest::LocalServerFixture {
 protected:
  // The game server sells the catalogue of the sample design data.
  void SetUp() override {
    // The resource root is set before the base SetUp and cleared after the base TearDown, so it is
    // valid for the whole life of the base fixture.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // The counter gives every test in the process its own account name, catalogue_1, catalogue_2
    // and so on, so inventory and purchases of one test do not show up in the next.
    static int runs = 0;
    ASSERT_FALSE(LogIn("catalogue_" + std::to_string(++runs)).empty());
    now_ = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // The cache asks this lambda for the time, so adding to now_ ages the loaded catalogue without
    // waiting. It starts from the real time, cut to milliseconds.
    CacheClock::Set([this] { return now_; });
  }
  void TearDown() override {
    // The clock lambda holds this fixture's address, so it has to be removed before the fixture is
    // destroyed.
    CacheClock::Set(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  CPurchaseManager& Store() { return *CGlobalManager::IAPManager(); }
  // Catalogue requests the server has received so far.
  size_t Fetches() const {
    // Counts over the server's whole request history. The path fragment does not match
    // API_fetchIapProducts, so requests for the platform's price list are not counted.
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find("UserPurchase/API_fetchProduct") != std::string::npos;
    return n;
  }
  // A scripted catalogue reply of these product rows.
  static server::GameApiServer::Reply Catalogue(const std::vector<nlohmann::json>& rows) {
    // The table's first row names the columns and every later row holds values by position, so a
    // scripted row must keep exactly this order.
    nlohmann::json table = nlohmann::json::array();
    table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
    for (const auto& r : rows) table.push_back(r);
    server::GameApiServer::Reply reply;
    reply.json = nlohmann::json{{"err", ""}, {"mess", {{"allProductTbl", table}}}}.dump();
    reply.encrypt = true;
    return reply;
  }
  // A plain sellable product: one herb for ten coins, with zero start and end times. Tests vary
  // just the id, the category and the parameters.
  static nlohmann::json Row(const std::string& id, const std::string& category, nlohmann::json param = nlohmann::json::object()) {
    return {id, category, "Regular", "0", "0", nlohmann::json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 10}}}),
            nlohmann::json::array({{{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", 1}}}), param};
  }
  // Writes straight into the client's cached inventory without a server request. The InvId is
  // derived from the item id, so holding the same item again with another quantity reuses the same
  // InvId.
  void Hold(const std::string& itemId, int32_t quantity, EItemType type = EItemType::item) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + itemId;
    item.ItemId = itemId;
    item.Quantity = quantity;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, type, EInventoryType::REGULAR);
  }
  // The time the cache clock reports; tests move it forward to age the catalogue.
  CDateTimeOffset now_;
};

// A store product the game server gives no price takes the SDK's own record: its price as the
// number, its title as the text; without a record it shows "---".
TEST_F(PurchaseCatalogueTest, TheSdksProductRecordStandsInForAMissingServerPrice) {
  // Three products cover the three price sources: a server price, no server price but an SDK
  // record, and neither. The server's number is divided by its unit, so 600 with a unit of 100
  // becomes 6.0.
  server::GameApiServer::Reply reply;
  reply.json = R"({"err":"","mess":{"products":[
      {"productId":"_IAP_Priced","productType":"Consumable","price":{"priceText":"\u00a56.00","priceNumber":600,"priceUnit":100,"priceCurrency":"CNY"}},
      {"productId":"_IAP_SdkOnly","productType":"Consumable"},
      {"productId":"_IAP_Unknown","productType":"Consumable"}]}})";
  reply.encrypt = true;
  srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchIapProducts", {reply});
  // The SDK's product table is static and shared by the process, so it is emptied before the test
  // fills it and again at the end.
  SDKConstData::productDic.clear();
  ProductModel sdk;
  sdk.productId = "_IAP_SdkOnly";
  sdk.price = "6.99";
  sdk.title = "Sixty bars";
  SDKConstData::productDic[sdk.productId] = sdk;
  CIAPPlatform_Dovrel platform;
  Run(platform.Init(std::make_shared<IIAPPlatform::IAPPlatformResult>(), IIAPPlatform::IAPPlatformConfig{}));
  // For the SDK's record the text and the number come from different fields: the title "Sixty
  // bars" is shown while "6.99" is parsed into 6.99. The currency is CNY even for the products
  // whose server row names none.
  struct Case {
    const char* id;
    const char* price;
    double number;
    const char* currency;
  } cases[] = {{"_IAP_Priced", "\xC2\xA5" "6.00", 6.0, "CNY"}, {"_IAP_SdkOnly", "Sixty bars", 6.99, "CNY"}, {"_IAP_Unknown", "---", 0.0, "CNY"}};
  const auto items = platform.GetAllItems();
  ASSERT_EQ(items.size(), 3u);
  for (const Case& c : cases) {
    auto it = std::find_if(items.begin(), items.end(), [&](const IIAPPlatform::IAPItem& i) { return i.Id == c.id; });
    ASSERT_NE(it, items.end()) << c.id;
    EXPECT_EQ(it->Price, c.price) << c.id;
    // The number is set even for the product without a price, where it is 0.0, so it has to be
    // read together with the "---" text to tell unknown from free.
    ASSERT_TRUE(it->PriceNumber) << c.id;
    EXPECT_DOUBLE_EQ(*it->PriceNumber, c.number) << c.id;
    EXPECT_EQ(it->PriceCurrency, c.currency) << c.id;
  }
  // This lookup returns the SDK's price string, not the title shown to the player, and an empty
  // string when the SDK has no record.
  EXPECT_EQ(CIAPPlatform_Dovrel::GetProductRealPrice("_IAP_SdkOnly"), "6.99");
  EXPECT_EQ(CIAPPlatform_Dovrel::GetProductRealPrice("_IAP_Unknown"), "");
  SDKConstData::productDic.clear();
}

TEST_F(PurchaseCatalogueTest, ACategoryReloadsOnlyWhenItIsOverThreeMinutesOld) {
  // The first reply carries a Pack row although just Item is asked for; it is kept, which lets the
  // test see what a later reload of Item does to another category. The second reply is what the
  // reload receives.
  srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchProduct",
              {Catalogue({Row("_P_ItemOld", "Item"), Row("_P_Pack", "Pack")}), Catalogue({Row("_P_ItemNew", "Item")})});
  Run(Store().Init(std::vector<std::string>{"Item"}));
  EXPECT_TRUE(Store().IsInit());
  ASSERT_EQ(Fetches(), 1u);
  ASSERT_TRUE(Store().GetProductInfo("_P_ItemOld"));

  // Exactly 180 seconds old is still fresh, because the age has to exceed the limit.
  now_ += std::chrono::minutes(3);
  Run(Store().Init(std::vector<std::string>{"Item"}));
  EXPECT_EQ(Fetches(), 1u) << "three minutes are not over three minutes";
  Run(Store().Init(std::nullopt));
  EXPECT_EQ(Fetches(), 1u) << "without a list the last load of any kind counts";

  // Now 181 seconds since the first load. The reload also shows that the two calls made at 180
  // seconds did not renew the load time, since otherwise the category would be one second old.
  now_ += std::chrono::seconds(1);
  Run(Store().Init(std::vector<std::string>{"Item"}));
  EXPECT_EQ(Fetches(), 2u);
  EXPECT_FALSE(Store().GetProductInfo("_P_ItemOld")) << "a reloaded category drops what the reply no longer lists";
  EXPECT_TRUE(Store().GetProductInfo("_P_ItemNew"));
  EXPECT_TRUE(Store().GetProductInfo("_P_Pack")) << "other categories are kept";

  // A category the server has no product of is asked for each time.
  Run(Store().Init(std::vector<std::string>{"Friend"}));
  Run(Store().Init(std::vector<std::string>{"Friend"}));
  // Two more requests on top of the two before, although the clock did not move between the Friend
  // calls: an empty result leaves nothing that could count as fresh.
  EXPECT_EQ(Fetches(), 4u);
}

// One reply mixes good and bad rows, so it also shows that a refused row is dropped by itself and
// the rest of the catalogue still loads.
TEST_F(PurchaseCatalogueTest, StepsStockOrderAndBadRecordsFromTheServersRows) {
  // A stepped price is a list of price lists, one per step, where a regular price is a single list
  // of lines.
  const nlohmann::json steps = nlohmann::json::array(
      {nlohmann::json::array({{{"itemId", "_Item_Bar_MagicAny"}, {"type", "item"}, {"quantity", 100}}}),
       nlohmann::json::array({{{"itemId", "_Item_Bar_MagicAny"}, {"type", "item"}, {"quantity", 200}}}),
       nlohmann::json::array({{{"itemId", "_Item_Bar_MagicAny"}, {"type", "item"}, {"quantity", 300}}})});
  const nlohmann::json herb = nlohmann::json::array({{{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", 1}}});
  // Names the inventory entry whose held quantity selects the step. Kind and inventory are given
  // as numbers here and as names in the stock item below; both forms are accepted. Type 3 and
  // InvType 0 match the flag kind and REGULAR inventory that Hold uses.
  const nlohmann::json stepFlag = {{"priceStepFlag", {{"ItemId", "_flag_step"}, {"Type", 3}, {"InvType", 0}, {"Quantity", 1}}}};
  srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchProduct",
              {Catalogue({
                  {"_P_Steps", "Item", "PriceStep", "0", "0", steps, herb, stepFlag},
                  Row("_P_Later", "Item", {{"ordering", 5}}),
                  Row("_P_Stock", "Item",
                      {{"ordering", 2}, {"recommended", true}, {"Max1TimeBoughtCount", 5},
                       {"stockItem", {{"ItemId", "_Counter_Stock"}, {"Type", "item"}, {"InvType", "REGULAR"}, {"Quantity", 3}}}}),
                  Row("_P_Tie", "Item", {{"ordering", 2}}),
                  {"_P_Money", "IAP", "Regular", "0", "0",
                   nlohmann::json::array({{{"itemId", ""}, {"type", "iap"}, {"quantity", 600}, {"iap", "_P_Money"}}}), herb,
                   nlohmann::json::object()},
                  // Left out, each with a log line:
                  {"_P_NoFlag", "Item", "PriceStep", "0", "0", steps, herb, nlohmann::json::object()},
                  {"_P_NoSteps", "Item", "PriceStep", "0", "0", nlohmann::json::array(), herb, stepFlag},
                  {"_P_Odd", "Item", "Bundle", "0", "0", nlohmann::json::array(), herb, nlohmann::json::object()},
                  // A category of the server's own (not one the store pages show) is kept.
                  Row("_P_NoCategory", "Gacha"),
                  {"_P_NoQuantity", "Item", "Regular", "0", "0", nlohmann::json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}}}),
                   herb, nlohmann::json::object()},
              })});
  Run(Store().Init(std::nullopt));
  for (const char* id : {"_P_NoFlag", "_P_NoSteps", "_P_Odd", "_P_NoQuantity"})
    EXPECT_FALSE(Store().GetProductInfo(id)) << id;
  EXPECT_TRUE(Store().GetProductInfo("_P_NoCategory"));

  auto steps_ = Store().GetProductInfo("_P_Steps");
  ASSERT_TRUE(steps_);
  // The held flag quantity is a zero-based index into the steps, capped at the last one: 0 gives
  // 100, 1 gives 200, 2 gives 300, and 5 is past the end and still gives 300.
  struct Case {
    int32_t flag;
    int32_t price;
  } cases[] = {{0, 100}, {1, 200}, {2, 300}, {5, 300}};
  for (const auto& c : cases) {
    // The product pointer was fetched once, before the loop, so the changing price shows that
    // Price() reads the inventory at every call and needs no reload of the catalogue.
    Hold("_flag_step", c.flag, EItemType::flag);
    ASSERT_EQ(steps_->Price().size(), 1u);
    EXPECT_EQ(steps_->Price()[0].Quantity, c.price) << "flag " << c.flag;
    EXPECT_TRUE(steps_->IsItemPrice());
    EXPECT_FALSE(steps_->IsIAP());
  }

  auto stock = Store().GetProductInfo("_P_Stock");
  ASSERT_TRUE(stock);
  // The stock size comes from the stock item's Quantity in the row, 3, and the bought count from
  // how many of that counter item the player holds. With none held it is 0, and after holding 2 it
  // is 2.
  EXPECT_EQ(stock->TotalStockCount(), 3);
  EXPECT_EQ(stock->BoughtCount(), 0);
  Hold("_Counter_Stock", 2);
  EXPECT_EQ(stock->BoughtCount(), 2);
  EXPECT_TRUE(stock->Recommended);
  EXPECT_EQ(stock->Max1TimeBoughtCount(), 5);
  // A product without these parameters answers -1, meaning no limit or count is given, while its
  // bought count is 0. Callers have to tell -1 from a real 0.
  auto later = Store().GetProductInfo("_P_Later");
  EXPECT_EQ(later->TotalStockCount(), -1);
  EXPECT_EQ(later->BoughtCount(), 0);
  EXPECT_EQ(later->Max1TimeBoughtCount(), -1);
  EXPECT_EQ(later->PaidTokenCount(), -1);

  auto money = Store().GetProductInfo("_P_Money");
  ASSERT_TRUE(money);
  EXPECT_TRUE(money->IsIAP());
  EXPECT_FALSE(money->IsItemPrice());
  // The store SKUs are gathered from products priced in money; the item-priced products of the
  // same reply do not appear.
  EXPECT_EQ(Store().AllSku(), (std::set<std::string>{"_P_Money"}));

  // Products are sorted by ascending ordering, and those without one come first. Equal orderings
  // keep the reply's order: _P_Stock and _P_Tie both have 2 and stay as sent, while _P_Later with
  // 5 moves from second row to last.
  std::vector<std::string> order;
  for (const auto& p : Store().GetAllProductInfo()) order.push_back(p->ProductId);
  EXPECT_EQ(order, (std::vector<std::string>{"_P_Steps", "_P_Money", "_P_NoCategory", "_P_Stock", "_P_Tie", "_P_Later"}));
}

// A costume tab lists its kind's costumes by their ordering, ties in the reply's order.
TEST_F(PurchaseCatalogueTest, ACostumeTabListsItsKindByOrderingThenByTheRepliesOrder) {
  // The rows are deliberately out of order and a row of the other kind lies between the two with
  // ordering 1, so the expected lists need the filter, the sort and the stable handling of ties.
  srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchProduct",
              {Catalogue({Row("_Skin_Two", "Skin3D2D", {{"ordering", 2}}), Row("_Skin_OneA", "Skin3D2D", {{"ordering", 1}}),
                          Row("_Skin_Only", "Skin3DOnly", {{"ordering", 0}}), Row("_Skin_OneB", "Skin3D2D", {{"ordering", 1}})})});
  Run(Store().Init(std::vector<std::string>{"Skin3DOnly", "Skin3D2D"}));
  struct Case {
    const char* category;
    std::vector<std::string> listed;
  } cases[] = {{"Skin3D2D", {"_Skin_OneA", "_Skin_OneB", "_Skin_Two"}}, {"Skin3DOnly", {"_Skin_Only"}}, {"Pack", {}}};
  // The whole catalogue is handed over each time, so it is the page function that picks the
  // category. A category without products gives an empty list.
  for (const auto& c : cases) {
    std::vector<std::string> listed;
    for (const auto& item : CL_CostumeStorePage::SetCostumeItemData({}, Store().GetAllProductInfo(), c.category, nullptr))
      listed.push_back(item->ProductInfo->ProductId);
    EXPECT_EQ(listed, c.listed) << c.category;
  }
}

TEST_F(PurchaseCatalogueTest, TheLocalServersCatalogueLoadsWithItsMoneyProductsAsStoreSkus) {
  // No reply is scripted here, so the rows come from the sample design data and the product ids
  // below must exist there.
  Run(Store().Init(std::nullopt));
  auto bars = Store().GetProductInfo("_IAP_MagicBar_60");
  ASSERT_TRUE(bars);
  EXPECT_TRUE(bars->IsIAP());
  auto herb = Store().GetProductInfo("_Product_Herb_1");
  ASSERT_TRUE(herb);
  EXPECT_TRUE(herb->IsItemPrice());
  ASSERT_EQ(herb->Product.size(), 1u);
  EXPECT_EQ(herb->Product[0].ItemId, "_Item_Herb");
  EXPECT_TRUE(Store().AllSku().count("_IAP_MagicBar_680"));
}

}  // namespace

// Store purchases over the publisher platform, its pay screen answered by the SDK stand-in whose
// payment side pays the order on the local server.
#include "publish/kits/NativeBridge.h"
#include "engine/base/Debug.h"
#include "engine/app/Application.h"
#include "server/PublisherSdkStandIn.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

// Adds a working pay screen to the catalogue fixture. A purchase goes from the store to the SDK
// substitute, which pays the order on the local server, and back to the store for validation and
// grant.
class StorePurchaseTest : public PurchaseCatalogueTest {
 protected:
  void SetUp() override {
    PurchaseCatalogueTest::SetUp();
    sdk_ = std::make_shared<server::PublisherSdkStandIn>(Data().path() + "/publisher", nullptr);
    // Paying marks the order on the same server that later validates the receipt; without this
    // callback a confirmed pay screen would have no paid order behind it.
    sdk_->SetPayment([this](const std::string& orderId) { return srv_.PayOrder(orderId); });
    // The channel is installed before Init, so any bridge call made while the store loads is
    // already answered by the substitute.
    NativeBridge::SetChannel(sdk_);
    Run(Store().Init(std::nullopt));
  }
  void TearDown() override {
    // The bridge keeps the channel in static state, and the channel's payment callback refers to
    // this fixture, so it is taken out before the server and the fixture go away.
    NativeBridge::SetChannel(nullptr);
    PurchaseCatalogueTest::TearDown();
  }
  // What the purchase callbacks reported. done without ok is a refusal with err filled in; done
  // still false means that neither callback ran.
  struct Outcome {
    bool done = false, ok = false;
    std::string err;
    std::vector<CPurchaseManager::CPurchasedItem> items;
  };
  // Buys one of the product and returns what was reported. The callbacks share ownership of the
  // outcome, so it stays valid for as long as the store keeps them.
  Outcome Buy(const std::string& productId) {
    auto out = std::make_shared<Outcome>();
    auto product = Store().GetProductInfo(productId);
    // An id missing from the catalogue is wrapped in a bare record holding just the id, so the
    // purchase reaches the store's own availability check instead of passing a null product.
    if (!product) {
      auto missing = std::make_shared<CPurchaseManager::ProductInfo>();
      missing->ProductId = productId;
      product = missing;
    }
    Run(Store().Purchase(
        product, 1,
        [out](std::vector<CPurchaseManager::CPurchasedItem> items) {
          out->done = out->ok = true;
          out->items = std::move(items);
        },
        [out](std::string err) {
          out->done = true;
          out->err = std::move(err);
        }));
    return *out;
  }
  int32_t PaidBars() { return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarPaid()->Quantity; }
  // Counts over everything the server has received, so a test that buys more than once takes a
  // baseline first and compares the difference.
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find(path) != std::string::npos;
    return n;
  }
  std::shared_ptr<server::PublisherSdkStandIn> sdk_;
};

TEST_F(StorePurchaseTest, APaidOrderIsGrantedOnceThroughThePayScreen) {
  ASSERT_TRUE(Store().GetIAPInfo("_IAP_MagicBar_60"));
  EXPECT_EQ(Store().GetIAPInfo("_IAP_MagicBar_60")->Price, "\xC2\xA5" "6.00");
  // The analytics list may already hold events from before the purchase, so its length is noted
  // and the search starts there.
  const size_t sentFrom = CGlobalManager::Analytics()->SentEvents().size();
  const int32_t before = PaidBars();
  Outcome paid = Buy("_IAP_MagicBar_60");
  ASSERT_TRUE(paid.done);
  EXPECT_TRUE(paid.ok) << paid.err;
  ASSERT_EQ(paid.items.size(), 1u);
  EXPECT_EQ(paid.items[0].quantity, 60);
  EXPECT_EQ(PaidBars(), before + 60);
  // One pay screen and one validation request: a second of either would mean the order was
  // presented or redeemed twice.
  EXPECT_EQ(sdk_->ParamsOf("sdkPay").size(), 1u);
  EXPECT_EQ(Requests("UserPurchase/API_IAPDovrel"), 1u);
  // Without this flag the loop would pass when no purchase event was sent at all.
  bool iap = false;
  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  for (size_t i = sentFrom; i < sent.size(); ++i)
    if (sent[i].first == CAnalyticsEventType::IAP) {
      iap = true;
      EXPECT_EQ(sent[i].second->GetString("product_id", ""), "_IAP_MagicBar_60");
      EXPECT_EQ(sent[i].second->GetString("pay_currency", ""), "CNY");
    }
  EXPECT_TRUE(iap);
}

// A money product that carries paid tokens: the purchase event holds the token counts as
// integers, so the publisher's mirror names the player's first purchase, and only the first.
TEST_F(StorePurchaseTest, AFirstPurchaseOfPaidTokensIsMirroredUnderItsFirstPurchaseName) {
  auto tokens = [] {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(CPlayerInfo::CInventory::PAID_TOKEN, EItemType::item,
                                                                EInventoryType::REGULAR);
  };
  // Returns the names of the events mirrored to the publisher since the given index, so each
  // purchase can be judged by its own events.
  auto mirroredSince = [](size_t from) {
    std::vector<std::string> names;
    for (size_t i = from; i < TASDKHelper::Events().size(); ++i) names.push_back(TASDKHelper::Events()[i].first);
    return names;
  };
  ASSERT_EQ(tokens(), 0) << "the new player holds no paid tokens";
  const size_t sentFrom = CGlobalManager::Analytics()->SentEvents().size();
  const size_t mirroredFrom = TASDKHelper::Events().size();
  Outcome first = Buy("_Sale_GoldPack");
  ASSERT_TRUE(first.ok) << first.err;
  ASSERT_EQ(tokens(), 120);
  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  auto iap = std::find_if(sent.begin() + static_cast<std::ptrdiff_t>(sentFrom), sent.end(),
                          [](const auto& e) { return e.first == CAnalyticsEventType::IAP; });
  ASSERT_NE(iap, sent.end());
  const nlohmann::ordered_json fields = CSON::ToJson(*iap->second);
  // The comparison is by JSON type as well as value, so a count sent as the text "0" would fail.
  EXPECT_EQ(fields["paid_token_before"], 0);
  EXPECT_EQ(fields["paid_token_after"], 120);
  // The player goes from 0 to 120 paid tokens, so this purchase is mirrored as first_purchase in
  // place of IAP. The second one starts from 120 and is mirrored as plain IAP.
  const std::vector<std::string> names = mirroredSince(mirroredFrom);
  EXPECT_NE(std::find(names.begin(), names.end(), "first_purchase"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "IAP"), names.end());

  const size_t againFrom = TASDKHelper::Events().size();
  Outcome again = Buy("_Sale_GoldPack");
  ASSERT_TRUE(again.ok) << again.err;
  const std::vector<std::string> later = mirroredSince(againFrom);
  EXPECT_EQ(std::find(later.begin(), later.end(), "first_purchase"), later.end());
  EXPECT_NE(std::find(later.begin(), later.end(), "IAP"), later.end());
}

// The publisher's store items name no payment channel: the pre-order says so in the log and
// sends the phone store's channel on an iPhone, none elsewhere.
TEST_F(StorePurchaseTest, APreOrderWithoutAChannelNamesThePhoneStoreOnAnIPhoneOnly) {
  struct Case {
    engine::RuntimePlatform platform;
    const char* channel;
  } cases[] = {{engine::RuntimePlatform::Android, ""}, {engine::RuntimePlatform::IPhonePlayer, "app_store"}};
  const engine::RuntimePlatform was = engine::Application::platform();
  for (const Case& c : cases) {
    engine::Application::SetPlatform(c.platform);
    // A new capture for each case, so the message has to come from this case's purchase and not
    // from the one before.
    engine::LogCapture log;
    Outcome paid = Buy("_IAP_MagicBar_60");
    EXPECT_TRUE(paid.ok) << paid.err;
    EXPECT_TRUE(log.Contains("payChannel == null")) << c.channel;
    // An optional tells a field that is missing from one that is sent empty: Android sends
    // pay_channel with an empty value. The loop keeps the last match, because the server's history
    // still holds the pre-order of the earlier case.
    std::optional<std::string> sent;
    for (const auto& r : srv_.Requests())
      if (r.path.find("UserPurchase/API_preIAP") != std::string::npos && r.form.count("pay_channel")) sent = r.form.at("pay_channel");
    ASSERT_TRUE(sent) << c.channel;
    EXPECT_EQ(*sent, c.channel);
  }
  engine::Application::SetPlatform(was);
}

TEST_F(StorePurchaseTest, AReplayedReceiptIsRefusedAtOnceAndGrantsNothingNew) {
  Outcome paid = Buy("_IAP_MagicBar_60");
  ASSERT_TRUE(paid.ok) << paid.err;
  // The order id is needed to build the replay, and it is found in the parameters the game passed
  // to the pay screen.
  const auto pays = sdk_->ParamsOf("sdkPay");
  ASSERT_EQ(pays.size(), 1u);
  // Parsed without exceptions: bad text gives a discarded value, which the next check reports
  // together with the text itself.
  const auto payParams = nlohmann::json::parse(pays[0], nullptr, false);
  ASSERT_TRUE(payParams.is_object() && payParams.contains("gameOrderId")) << pays[0];
  // Both baselines are taken after the real grant, so what changes from here on is due to the
  // replay alone.
  const int32_t afterGrant = PaidBars();
  const size_t validations = Requests("UserPurchase/API_IAPDovrel");

  // The platform hands the same paid order in once more, as a replayed receipt arrives.
  IIAPPlatform::IAPReceipt receipt;
  receipt.ItemId = "_IAP_MagicBar_60";
  // The game's own order id serves as the transaction id, which makes the server recognise the
  // receipt as used.
  receipt.TransactionID = payParams["gameOrderId"].get<std::string>();
  auto result = std::make_shared<IIAPPlatform::IAPPlatformResult>();
  Run(Store().OnPurchase(receipt, result));
  EXPECT_EQ(result->err, "ERROR_RECEIPT_USED");
  // The list of added items may be absent or empty; both mean that no reward is shown.
  EXPECT_FALSE(result->itemAdded && !result->itemAdded->empty()) << "nothing is shown as newly granted";
  EXPECT_EQ(PaidBars(), afterGrant);
  // The replay is sent for validation once, so the count grows by exactly one. More would mean
  // that a final refusal is treated as a temporary failure and retried.
  EXPECT_EQ(Requests("UserPurchase/API_IAPDovrel"), validations + 1) << "a used receipt is not asked about again";
}

TEST_F(StorePurchaseTest, ThePublishersAnalyticsHearOfEveryPaidAndFailedPurchase) {
  // Collects the values of the events with this name from the given index on, so a check can
  // demand an exact number for one purchase.
  auto sent = [](const std::string& name, size_t from) {
    std::vector<TASDKHelper::Values> out;
    const auto& events = TASDKHelper::Events();
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].first == name) out.push_back(events[i].second);
    return out;
  };
  const size_t start = TASDKHelper::Events().size();
  Outcome paid = Buy("_IAP_MagicBar_60");
  ASSERT_TRUE(paid.ok) << paid.err;
  // Events raised within two frames after the purchase has finished still count.
  StepFrames(2);
  const auto payParams = nlohmann::json::parse(sdk_->ParamsOf("sdkPay").at(0), nullptr, false);
  ASSERT_TRUE(payParams.is_object());
  const std::string orderId = payParams.value("gameOrderId", "");
  // Both event names carry the same order and are expected exactly once per paid purchase. The
  // amount is the shown price, 6.0, and not the 600 of the smallest unit.
  for (const char* name : {"purchase", "purchase2"}) {
    const auto events = sent(name, start);
    ASSERT_EQ(events.size(), 1u) << name;
    EXPECT_EQ(events[0].at("orderId"), orderId) << name;
    EXPECT_EQ(events[0].at("currency"), "CNY") << name;
    EXPECT_EQ(events[0].at("amount"), TASDKValue(6.0)) << name << ": the price as a number";
    EXPECT_TRUE(events[0].count("productName")) << name;
    EXPECT_EQ(events[0].at("roleId"), CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId) << name;
  }
  EXPECT_TRUE(sent("purchase_fail", start).empty());

  struct Case {
    const char* what;
    server::PublisherSdkStandIn::PayAnswer answer;
  } cases[] = {
      {"the pay screen failed", server::PublisherSdkStandIn::PayAnswer::Fail},
      {"cancelled at the pay screen", server::PublisherSdkStandIn::PayAnswer::Cancel},
  };
  // The pay answer stays set until it is changed, and the start index is taken anew, so each
  // failure is judged by its own events.
  for (const Case& c : cases) {
    sdk_->SetPayAnswer(c.answer);
    const size_t from = TASDKHelper::Events().size();
    Outcome o = Buy("_IAP_MagicBar_60");
    ASSERT_FALSE(o.ok) << c.what;
    const auto fails = sent("purchase_fail", from);
    ASSERT_EQ(fails.size(), 1u) << c.what;
    EXPECT_EQ(fails[0].at("productId"), "_IAP_MagicBar_60") << c.what;
    // Checked first because at() throws on a missing key, which would end the test without naming
    // the case.
    ASSERT_TRUE(fails[0].count("orderId")) << c.what;
    EXPECT_NE(fails[0].at("orderId"), orderId) << c.what << ": the order of this purchase, not the paid one";
    EXPECT_FALSE(fails[0].at("reason").empty()) << c.what;
    EXPECT_TRUE(sent("purchase", from).empty()) << c.what;
  }
}

TEST_F(StorePurchaseTest, RefusalsGrantNothing) {
  const int32_t before = PaidBars();
  // Cancelling and failing at the pay screen give the caller the same error text. The other two
  // cases set the answer to Pay, so their refusal has to come from the limit or the catalogue
  // check and not from the pay screen.
  struct Case {
    const char* what;
    server::PublisherSdkStandIn::PayAnswer answer;
    const char* product;
    const char* err;
  } cases[] = {
      {"cancelled at the pay screen", server::PublisherSdkStandIn::PayAnswer::Cancel, "_IAP_MagicBar_60", "支付失败"},
      {"the pay screen failed", server::PublisherSdkStandIn::PayAnswer::Fail, "_IAP_MagicBar_60", "支付失败"},
      // Without a birthday the strictest monthly limit holds.
      {"over the monthly limit", server::PublisherSdkStandIn::PayAnswer::Pay, "_IAP_MagicBar_680", "ERROR_USER_IAP_LIMIT_EXCEEDED"},
      {"not in the catalogue", server::PublisherSdkStandIn::PayAnswer::Pay, "_IAP_None", "ERROR_PRODUCT_NOT_AVAILABLE"},
  };
  for (const auto& c : cases) {
    sdk_->SetPayAnswer(c.answer);
    const size_t validations = Requests("UserPurchase/API_IAPDovrel");
    Outcome o = Buy(c.product);
    EXPECT_TRUE(o.done) << c.what;
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    EXPECT_EQ(PaidBars(), before) << c.what;
    EXPECT_EQ(Requests("UserPurchase/API_IAPDovrel"), validations) << c.what << ": nothing paid, nothing validated";
  }
  // After four refusals no purchase may still be marked as running. The cast holds because the
  // active platform in this setup is the publisher's one.
  EXPECT_FALSE(Store().Platform && std::static_pointer_cast<CIAPPlatform_Dovrel>(Store().Platform)->PurchaseInProgress());

  // Without the SDK's channel nothing could answer the pay screen: the purchase fails at once.
  NativeBridge::SetChannel(nullptr);
  Outcome alone = Buy("_IAP_MagicBar_60");
  EXPECT_TRUE(alone.done);
  EXPECT_EQ(alone.err, "支付失败");
  EXPECT_EQ(PaidBars(), before);
}

}  // namespace

#include "engine/ui/EventSystem.h"
#include "lobby/store/CUI_StorePage_AgeConfirmBox.h"
#include "lobby/store/CUI_StoreBoxes.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// The age box against the local server: the birthday is sent once the date is real; the success
// box answers the caller with the server's record, and a birthday already set counts as set.
TEST_F(PurchaseCatalogueTest, TheAgeBoxSendsTheBirthdayAndABirthdayAlreadySetCountsAsSet) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  Run(ui->Setup());
  // Checks a condition once per frame and runs the engine until it holds. The condition is passed
  // as a parameter because a coroutine keeps copies of its parameters, while captures live in the
  // lambda object, which is gone after this statement.
  auto until = [this](std::function<bool()> done) {
    RunUntilDone(CGlobalManager::Instance()->StartCoroutine([](std::function<bool()> d) -> engine::IEnumerator {
      while (!d()) co_yield nullptr;
    }(std::move(done))));
  };
  std::vector<std::pair<bool, std::optional<int64_t>>> answers;  // (set, the record's birthday)
  // The first round stores the birthday on the server, and the second sends the same date for the
  // same player, who by then already has one.
  for (int round = 0; round < 2; ++round) {
    CUI_StoreBoxes::AgeConfirmBox(*ui, [&](bool set, const std::optional<UserPurchaseMeta>& meta, CUI_StorePage_AgeConfirmBox*) {
      answers.emplace_back(set, meta ? meta->Birthday : std::nullopt);
    });
    CUI_StorePage_AgeConfirmBox* box = nullptr;
    until([&] {
      // The box of the first round may still be found by type after it was dismissed, so dismissed
      // boxes are skipped.
      auto boxes = engine::GameObject::FindObjectsOfType<CUI_StorePage_AgeConfirmBox>(true);
      for (auto* b : boxes)
        if (!b->Dismissed()) box = b;
      return box != nullptr;
    });
    ASSERT_NE(box, nullptr);
    int frames = 0;
    // True at the fourth check, after three frames have passed.
    until([&] { return ++frames > 3; });  // the box starts and wires its fields
    for (auto [field, text] : {std::pair{box->yearInputField.Get(), "1990"}, std::pair{box->monthInputField.Get(), "5"},
                               std::pair{box->dayInputField.Get(), "17"}}) {
      // Each field gets its text and then the end of editing; with all three parts of a real date
      // entered, 17 May 1990, the confirm button has to be shown.
      field->text(text);
      field->EndEdit();
    }
    ASSERT_TRUE(box->ConfirmShown());
    // Counted before the click, so the wait below ends on a newly opened box, which is then the
    // last in the list.
    const size_t before = ui->OpenBoxes().size();
    box->Confirm->SimulateClickOnce();
    until([&] { return ui->OpenBoxes().size() > before; });
    EXPECT_FALSE(box->Dismissed()) << "the box waits for the success box";
    CUI_MessageBox* success = ui->OpenBoxes().back();
    ASSERT_TRUE(success->Ok);
    // The box takes presses once it has opened.
    until([&] {
      if (success->Ok) success->Ok->SimulateClickOnce();
      return answers.size() > static_cast<size_t>(round);
    });
    EXPECT_TRUE(box->Dismissed());
  }
  // Exactly two answers also shows that the repeated presses did not call the caller back twice
  // for one box.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].first);
  ASSERT_TRUE(answers[0].second.has_value()) << "the server's record";
  EXPECT_TRUE(answers[1].first) << "a birthday already set counts as set";
  EXPECT_FALSE(answers[1].second.has_value()) << "without a record";
}

}  // namespace

namespace {

// The platforms beside the publisher's: the two stubs sell nothing, and the test platform sells
// its fixed catalogue after a yes in its box, handing the receipt handler a made-up receipt.
TEST_F(PurchaseCatalogueTest, TheStubPlatformsSellNothingAndTheTestPlatformAsksBeforeItsReceipt) {
  EXPECT_EQ(Store().Platform, std::static_pointer_cast<IIAPPlatform>(Store().DovrelIAP));
  // The same result object goes through Init and Purchase of the stub, so it shows that neither
  // call writes an error, a cancellation or a granted item.
  auto result = std::make_shared<IIAPPlatform::IAPPlatformResult>();
  CIAPPlatform_Velmora velmora;
  Run(velmora.Init(result, {}));
  Run(velmora.Purchase("_IAP_MagicBar_60", result));
  EXPECT_TRUE(result->err.empty());
  EXPECT_FALSE(result->canceled);
  EXPECT_FALSE(result->itemAdded.has_value());
  EXPECT_TRUE(velmora.GetAllItems().empty());
  EXPECT_TRUE(CIAPPlatform_Steam().GetAllItems().empty());

  // The catalogue: 104 entries, every id once; the bonus packs and cards follow the edition.
  for (bool japan : {false, true}) {
    const auto catalogue = CIAPPlatform_Fake::TestCatalogue(japan);
    ASSERT_EQ(catalogue.size(), 104u);
    std::set<std::string> ids;
    // A set drops repeated ids, so an equal size proves that every id occurs once.
    for (const auto& item : catalogue) ids.insert(item.Id);
    EXPECT_EQ(ids.size(), 104u);
    EXPECT_TRUE(ids.count(japan ? "zelkjp.monthcard" : "zelk.monthcard"));
    EXPECT_TRUE(ids.count("zelkjp.giftbag007"));
    EXPECT_TRUE(ids.count("zelk.newbie2021big02"));
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  Run(ui->Setup());
  CIAPPlatform_Fake fake;
  std::vector<IIAPPlatform::IAPReceipt> handled;
  IIAPPlatform::IAPPlatformConfig config;
  // Takes the place of the store's receipt handler and just records what arrives; the co_return is
  // what makes the lambda a coroutine.
  config.OnPurchase = [&handled](IIAPPlatform::IAPReceipt receipt, std::shared_ptr<IIAPPlatform::IAPPlatformResult>) -> engine::IEnumerator {
    handled.push_back(std::move(receipt));
    co_return;
  };
  Run(fake.Init(result, config));
  Run(fake.Init(result, config));
  EXPECT_EQ(fake.GetAllItems().size(), 208u);  // every load appends the catalogue again

  auto missing = std::make_shared<IIAPPlatform::IAPPlatformResult>();
  // An unknown id is refused without asking: the call runs to its end although no box is answered.
  Run(fake.Purchase("_IAP_None", missing));
  EXPECT_EQ(missing->err, "ERROR_PRODUCT_NOT_AVAILABLE");

  // A purchase waits for the box; no declines, yes sends a receipt.
  for (bool yes : {false, true}) {
    auto r = std::make_shared<IIAPPlatform::IAPPlatformResult>();
    const size_t boxes = ui->OpenBoxes().size();
    // Started without waiting, because the purchase does not finish until its box is answered, and
    // the answer is given further down.
    engine::Coroutine buying = CGlobalManager::Instance()->StartCoroutine(fake.Purchase("iap_magicbar_01", r));
    RunUntilDone(CGlobalManager::Instance()->StartCoroutine([](CUI_Utility* u, size_t n) -> engine::IEnumerator {
      while (u->OpenBoxes().size() <= n) co_yield nullptr;
    }(ui, boxes)));
    CUI_MessageBox* box = ui->OpenBoxes().back();
    ASSERT_TRUE(box && box->Yes && box->No);
    RunUntilDone(CGlobalManager::Instance()->StartCoroutine([](CUI_Utility* u, CUI_MessageBox* b, bool y) -> engine::IEnumerator {
      // The box takes presses once it has opened; it leaves the open boxes when answered.
      auto open = [u, b] {
        const auto& boxes = u->OpenBoxes();
        return std::find(boxes.begin(), boxes.end(), b) != boxes.end();
      };
      while (open()) {
        if (IUI_Button* button = (y ? b->Yes : b->No).Get()) button->SimulateClickOnce();
        co_yield nullptr;
      }
    }(ui, box, yes)));
    // The box closes before the purchase has necessarily finished, so the result is read after the
    // purchase coroutine has ended.
    RunUntilDone(buying);
    EXPECT_EQ(r->canceled, !yes);
    EXPECT_TRUE(r->err.empty());
    ASSERT_EQ(handled.size(), yes ? 1u : 0u);
  }
  EXPECT_EQ(handled[0].ItemId, "iap_magicbar_01");
  // rfind with position 0 tests whether the id starts with "Free".
  EXPECT_EQ(handled[0].TransactionID.rfind("Free", 0), 0u);
  const auto receipt = nlohmann::json::parse(handled[0].Receipt);
  EXPECT_EQ(receipt.at("Store"), "fake");
  // The receipt text repeats the transaction id, and the two have to agree.
  EXPECT_EQ(receipt.at("TransactionID"), handled[0].TransactionID);
}

}  // namespace

// One product record at a time, decoded by the catalogue reply's own reader and set up: what the
// record's fields become, and which records are refused.
#include "core/cson/CSON.h"
#include "net/CGameServer_Purchase.h"

namespace {

// The product of one reply row (the columns in the server's order); null when the reply holds none.
std::shared_ptr<const CSON> StoreRecordOf(const nlohmann::json& row) {
  nlohmann::json table = nlohmann::json::array();
  table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
  table.push_back(row);
  auto decoded = CGameServer::CPurchase::CAPI_fetchProduct::ReadReply(nlohmann::json{{"allProductTbl", table}}.dump());
  if (!decoded || decoded->allProduct.size() != 1) return nullptr;
  return decoded->allProduct[0];
}

TEST(CPurchaseManagerRecord, EveryFieldOfAFullRecordIsRead) {
  // Kinds and inventories are given once as names and once as numbers, and some fields are left
  // out, so one record covers both notations and the defaults.
  const nlohmann::json param = {
      {"ordering", 7},
      {"recommended", true},
      {"PaidTokenCount", 40},
      {"stockItem", {{"ItemId", "_Counter_A"}, {"Type", "flag"}, {"InvType", "WEEKLY"}, {"Quantity", 4}}},
      {"requiredItem", {{"ItemId", "_Counter_B"}, {"Type", 1}, {"InvType", 1}, {"Quantity", 60}}},
      {"priceStepFlag", {{"ItemId", "_flag_step"}, {"Type", "flag"}}},
      {"ItemsExistedCheckList", {"_Unit_Aria", 3, "_Unit_Cael"}},
      {"extraItems", {{"rate", 0.25}, {"note", "kept"}, {"list", {1, 2}}}},
  };
  // The second step mixes a money line with an item line, and that item line has no type.
  const nlohmann::json steps = {
      {{{"itemId", "_Item_Bar"}, {"type", "item"}, {"quantity", 100}}},
      {{{"itemId", ""}, {"type", "iap"}, {"quantity", 600}, {"iap", "_IAP_Step"}}, {{"itemId", "_Item_Bar"}, {"quantity", 5}}},
  };
  const nlohmann::json received = {{{"itemId", "_Unit_Aria"}, {"type", "unit"}, {"invType", "DAILY"}, {"quantity", 1}},
                                   {{"itemId", "_Item_Herb"}, {"quantity", 3}}};
  auto record = StoreRecordOf({"_P_Full", "Pack", "PriceStep", "1700000000", "1800000000", steps, received, param});
  ASSERT_TRUE(record);
  CPurchaseManager::ProductInfo info;
  ASSERT_TRUE(info.SetUp(*record));
  EXPECT_EQ(info.ProductId, "_P_Full");
  EXPECT_EQ(info.Category, "Pack");
  EXPECT_EQ(info.TimeStart, "1700000000");
  EXPECT_EQ(info.TimeEnd, "1800000000");
  EXPECT_EQ(info.Ordering, 7);
  EXPECT_TRUE(info.Recommended);
  EXPECT_EQ(info.PaidTokenCount(), 40);
  // The number 3 in the list is skipped, since just text entries count as item ids.
  EXPECT_EQ(info.ItemsExistedCheckList, (std::vector<std::string>{"_Unit_Aria", "_Unit_Cael"}));

  ASSERT_TRUE(info._StockItem);
  EXPECT_EQ(info._StockItem->ItemId, "_Counter_A");
  EXPECT_EQ(info._StockItem->Type, EItemType::flag);
  EXPECT_EQ(info._StockItem->InvType, EInventoryType::WEEKLY);
  EXPECT_EQ(info._StockItem->Quantity, 4);
  ASSERT_TRUE(info._RequiredItem);
  // The numbers are decoded like the names: Type 1 is the unit kind and InvType 1 the DAILY
  // inventory.
  EXPECT_EQ(info._RequiredItem->Type, EItemType::unit);
  EXPECT_EQ(info._RequiredItem->InvType, EInventoryType::DAILY);
  EXPECT_EQ(info._RequiredItem->Quantity, 60);
  ASSERT_TRUE(info._PriceStepFlag);
  // Left-out fields fall back to the REGULAR inventory and a quantity of 0, without refusing the
  // record.
  EXPECT_EQ(info._PriceStepFlag->InvType, EInventoryType::REGULAR);
  EXPECT_EQ(info._PriceStepFlag->Quantity, 0);

  // _Price keeps every step, while Price() picks the one that applies to the player.
  ASSERT_EQ(info._Price.size(), 2u);
  ASSERT_EQ(info._Price[1].size(), 2u);
  EXPECT_EQ(info._Price[1][0].IAP, "_IAP_Step");
  EXPECT_EQ(info._Price[1][0].Quantity, 600);
  EXPECT_EQ(info._Price[1][1].ItemId, "_Item_Bar");
  // A price line without a type keeps an empty text, whereas a received line without one becomes
  // an item, as checked below.
  EXPECT_EQ(info._Price[1][1].Type, "");
  ASSERT_EQ(info.Product.size(), 2u);
  EXPECT_EQ(info.Product[0].Type, EItemType::unit);
  EXPECT_EQ(info.Product[0].InvType, EInventoryType::DAILY);
  EXPECT_EQ(info.Product[1].Type, EItemType::item);
  EXPECT_EQ(info.Product[1].InvType, EInventoryType::REGULAR);
  EXPECT_EQ(info.Product[1].Quantity, 3);

  // The parameters are kept whole, nested values with their kinds, for the pages that read them.
  ASSERT_TRUE(info.Param);
  // The kept parameters still contain what the typed fields left out, such as the 3 in the check
  // list.
  EXPECT_EQ(nlohmann::json::parse(info.Param->ToJsonString()), param);
}

TEST(CPurchaseManagerRecord, RecordsThatCannotBeSoldAreRefused) {
  const nlohmann::json price = {{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 10}}};
  const nlohmann::json received = {{{"itemId", "_Item_Herb"}, {"quantity", 1}}};
  // The arguments put the price last, while the wire order has it before the product; the builder
  // puts them into column order.
  auto row = [&](nlohmann::json id, nlohmann::json param, nlohmann::json product, nlohmann::json cost) {
    return nlohmann::json{std::move(id), "Item", "Regular", "0", "0", std::move(cost), std::move(product), std::move(param)};
  };
  const nlohmann::json none = nlohmann::json::object();
  // Absent and null count as not given and are accepted, but a value that is present and wrong
  // refuses the whole record: a null kind passes, "gem" does not. The braces matter: three levels
  // make a list with one line, two make a bare object, which is the "no list" case.
  struct Case {
    const char* what;
    nlohmann::json row;
    bool sold;
  } cases[] = {
      {"a plain record", row("_P", none, received, price), true},
      {"parameters that are no object", row("_P", "text", received, price), true},
      {"a null stock item", row("_P", {{"stockItem", nullptr}}, received, price), true},
      {"a numeric id", row(42, none, received, price), true},
      {"an empty id", row("", none, received, price), false},
      {"no price", row("_P", none, received, nullptr), false},
      {"a stock item without its id", row("_P", {{"stockItem", {{"Quantity", 3}}}}, received, price), false},
      {"a stock item that is a text", row("_P", {{"stockItem", "_Counter"}}, received, price), false},
      {"a required item of an unknown kind", row("_P", {{"requiredItem", {{"ItemId", "_C"}, {"Type", "gem"}}}}, received, price), false},
      {"a required item of an unknown inventory", row("_P", {{"requiredItem", {{"ItemId", "_C"}, {"InvType", 7}}}}, received, price), false},
      {"received items that are no list", row("_P", none, {{"itemId", "_Item_Herb"}, {"quantity", 1}}, price), false},
      {"a received line without quantity", row("_P", none, {{{"itemId", "_Item_Herb"}}}, price), false},
      {"a received line of an unknown kind", row("_P", none, {{{"itemId", "_Item_Herb"}, {"type", "gem"}, {"quantity", 1}}}, price), false},
      {"a received line with a null kind", row("_P", none, {{{"itemId", "_Item_Herb"}, {"type", nullptr}, {"quantity", 1}}}, price), true},
      {"a price line with a text quantity", row("_P", none, received, {{{"itemId", "_Item_GCoin_001"}, {"quantity", "10"}}}), false},
      {"a price line naming nothing", row("_P", none, received, {{{"type", "item"}, {"quantity", 10}}}), false},
      {"a price that is no list", row("_P", none, received, {{"itemId", "_Item_GCoin_001"}, {"quantity", 10}}), false},
  };
  for (const auto& c : cases) {
    auto record = StoreRecordOf(c.row);
    // The reader has to deliver even the bad rows, so that a refusal below comes from SetUp and
    // not from the decoding.
    ASSERT_TRUE(record) << c.what;
    // A new product for each case, so fields read from an earlier row cannot help a later one
    // pass.
    CPurchaseManager::ProductInfo info;
    EXPECT_EQ(info.SetUp(*record), c.sold) << c.what;
  }
}

}  // namespace
