// The store's view records, its entries and the page's lists: what a product of the catalogue
// shows, how the page sorts the catalogue into its tabs and store packs, and the counts a purchase
// offers.
#include "lobby/store/CL_StorePage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/cache/ExpirableDataCache.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "lobby/store/CL_StorePage_ProductItem.h"
#include <fstream>
#include <sstream>
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/PlayerServerTestSupport.h"

namespace {

using StoreInfo = CPurchaseManager::ProductInfo;
using Currency = ProductData::ECurrency;

// Builds a product record by hand, without the catalogue parser. Without a sku the price is 10 of
// an item; with one it is an "iap" line whose ItemId is empty. The category "Unit" makes the
// product grant a unit named after the id, so "Owned" grants "_Unit_Owned"; other categories grant
// one herb.
std::shared_ptr<StoreInfo> StoreInfoOf(const std::string& id, const std::string& category, bool recommended = false,
                                       const std::string& sku = "") {
  auto info = std::make_shared<StoreInfo>();
  info->ProductId = id;
  info->Category = category;
  // Price() returns no lines for a type it does not know, so the record needs one of the two known
  // types for its price to be seen.
  info->ProductType = "Regular";
  info->Recommended = recommended;
  CPurchaseManager::PriceItem line;
  line.ItemId = sku.empty() ? "_Item_GCoin_001" : "";
  line.Type = sku.empty() ? "item" : "iap";
  line.Quantity = 10;
  line.IAP = sku;
  // The outer list holds price steps and the inner one the lines of a step: here one step with one
  // line.
  info->_Price = {{line}};
  CPurchaseManager::Item item;
  item.ItemId = category == "Unit" ? "_Unit_" + id : "_Item_Herb";
  item.Type = category == "Unit" ? CPurchaseManager::EItemType::unit : CPurchaseManager::EItemType::item;
  item.Quantity = 1;
  info->Product = {item};
  return info;
}

// Keeps the order of the list, so the comparisons below check the sorting as well as the
// membership.
std::vector<std::string> StoreIdsOf(const std::vector<std::shared_ptr<ProductData>>& list) {
  std::vector<std::string> ids;
  for (const auto& d : list) ids.push_back(d->item->ProductId);
  return ids;
}

TEST(CL_StorePage, SortsTheCatalogueIntoItsTabsWithTheRecommendedOnesInTheirOwnTabToo) {
  const std::vector<std::shared_ptr<const StoreInfo>> catalogue = {
      StoreInfoOf("ItemA", "Item", true), StoreInfoOf("Bars", "IAP", true, "_sku_bars"),
      StoreInfoOf("Unlisted", "IAP", true, "_sku_unknown"), StoreInfoOf("Pack", "Pack"),
      StoreInfoOf("Card", "MonthCard", true), StoreInfoOf("Life", "LifeCard"), StoreInfoOf("Owned", "Unit", true),
      StoreInfoOf("Free", "Unit"), StoreInfoOf("Skin", "Skin3D2D", true), StoreInfoOf("Event", "Event", true),
      StoreInfoOf("ItemB", "Item"),
  };
  // The two lambdas answer for the platform and the player: just "_sku_bars" is on sale and just
  // "_Unit_Owned" is owned. "Unlisted" is marked as recommended but fails the first question, so
  // it must be missing from the recommended list as well as from the currency list.
  const auto lists = CL_StorePage::SortProducts(
      catalogue, [](const std::string& sku) { return sku == "_sku_bars"; },
      [](const std::string& unit) { return unit == "_Unit_Owned"; });
  EXPECT_EQ(StoreIdsOf(lists.currency), (std::vector<std::string>{"Bars"})) << "a store item the platform lacks is left out";
  EXPECT_EQ(StoreIdsOf(lists.item), (std::vector<std::string>{"ItemA", "ItemB"}));
  // Three categories, Pack, MonthCard and LifeCard, share the package tab and keep their catalogue
  // order in it.
  EXPECT_EQ(StoreIdsOf(lists.package), (std::vector<std::string>{"Pack", "Card", "Life"}));
  EXPECT_EQ(StoreIdsOf(lists.character), (std::vector<std::string>{"Owned", "Free"}));
  // Currency, packages, items, characters; categories the page does not show are nowhere.
  EXPECT_EQ(StoreIdsOf(lists.recommended), (std::vector<std::string>{"Bars", "Card", "ItemA", "Owned"}));
  // Compares the pointers, not the contents: both entries must be the same ItemA record.
  EXPECT_EQ(lists.recommended[2], lists.item[0]) << "one record stands in both lists";
  EXPECT_EQ(lists.character[0]->stockRemaining, 0) << "a unit the player owns is sold out";
  // -1 stands for unlimited stock, so a unit the player lacks can be bought.
  EXPECT_EQ(lists.character[1]->stockRemaining, -1);
  EXPECT_TRUE(lists.accumulation.empty());
}

TEST(CL_StorePage_ProductItem, AnEntryShowsItsViewStockCountPriceAndSoldOutState) {
  // A fixed instant, so the cards' remaining time does not depend on when the test runs. The
  // expiry dates in the table are counted from it.
  const auto now = CTime::LocalDateTime{std::chrono::hours(24 * 365 * 2000)};
  // The inputs come first, then the expected view. An empty stock or count text means that nothing
  // is shown there: five of a pack shows no "x5", while ten of an ordinary item shows "x10".
  struct Case {
    const char* what;
    const char* category;
    int32_t stockTotal, stockRemaining, itemCount;
    bool monthCard;
    CTime::LocalDateTime expiry;
    CL_StorePage_ProductItem::EViewKind kind;
    const char* stock;
    const char* count;
    // The timer block and its text are separate expectations. A sold-out item and a card that is
    // not running show the block without a text; a running card shows both, whether or not it can
    // be bought again.
    bool greyed, timer, timerText;
  } cases[] = {
      {"unlimited item", "Item", -1, -1, 1, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Ordinary, "", "", false,
       false, false},
      {"ten of an item", "Item", -1, -1, 10, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Ordinary, "", "x10",
       false, false, false},
      {"stock left", "IAP", 3, 2, 1, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Ordinary, "2/3", "", false,
       false, false},
      {"sold out", "Item", 3, 0, 1, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Ordinary, "0/3", "", true, true,
       false},
      {"pack", "Pack", -1, -1, 5, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Plan, "", "", false, false, false},
      {"running card, buyable", "MonthCard", -1, -1, 1, true, now + std::chrono::days(12),
       CL_StorePage_ProductItem::EViewKind::Plan, "", "", false, true, true},
      {"running card, not buyable", "MonthCard", 0, 0, 1, true, now + std::chrono::days(200),
       CL_StorePage_ProductItem::EViewKind::Plan, "", "", true, true, true},
      {"card not running", "MonthCard", -1, -1, 1, true, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::Plan, "", "", false,
       true, false},
      {"a category without a view", "Skin3D2D", -1, -1, 1, false, CTime::MinValue, CL_StorePage_ProductItem::EViewKind::None, "",
       "", false, false, false},
  };
  for (const auto& c : cases) {
    ProductData d;
    d.item = StoreInfoOf("P", c.category);
    d.stockTotal = c.stockTotal;
    d.stockRemaining = c.stockRemaining;
    d.itemCount = c.itemCount;
    d.isMonthCard = c.monthCard;
    d.subscriptionExpireDate = c.expiry;
    d.priceCurrency = Currency::COIN;
    // The price is given as finished text, so Describe needs neither the platform nor a loaded
    // catalogue here.
    d.priceAmount = "10";
    const auto s = CL_StorePage_ProductItem::Describe(d, now);
    EXPECT_EQ(s.kind, c.kind) << c.what;
    // For a category without a view just the kind is compared; the other columns of such a row are
    // not checked.
    if (c.kind == CL_StorePage_ProductItem::EViewKind::None) continue;
    // The flag is expected exactly when the expected text has a first character, that is, when it
    // is not empty.
    EXPECT_EQ(s.stockShown, *c.stock != 0) << c.what;
    EXPECT_EQ(s.stock, c.stock) << c.what;
    EXPECT_EQ(s.itemCount, c.count) << c.what;
    EXPECT_EQ(s.greyed, c.greyed) << c.what;
    // Greying and the sold-out mark are checked against the same column, so a case cannot ask for
    // one without the other.
    EXPECT_EQ(s.soldOut, c.greyed) << c.what;
    EXPECT_EQ(s.timerShown, c.timer) << c.what;
    EXPECT_EQ(s.timerTextShown, c.timerText) << c.what;
    EXPECT_EQ(s.price, "10") << c.what;
  }
}

TEST(CL_StorePage_ProductItem, ThePriceBlockFollowsTheCurrencyAndAStoreItemWithoutPriceShowsNone) {
  ProductData d;
  d.item = StoreInfoOf("P", "IAP", false, "_sku");
  d.priceCurrency = Currency::PAYMENT;
  // A missing price, as when the platform does not list the store item. The view must turn it into
  // an empty text.
  d.priceAmount.reset();
  EXPECT_EQ(CL_StorePage_ProductItem::Describe(d, CTime::MinValue).price, "");
  // The doubled flag, the plain text and the bonus text are set once and then kept. The later
  // expectations differ just because the category changes from IAP to Pack, which shows that the
  // category decides whether the bonus is used.
  d.doubled = true;
  d.desc = "plain";
  d.bonusDesc = "bonus";
  EXPECT_EQ(CL_StorePage_ProductItem::Describe(d, CTime::MinValue).desc, "bonus");
  EXPECT_TRUE(CL_StorePage_ProductItem::Describe(d, CTime::MinValue).doubled);
  d.item = StoreInfoOf("P", "Pack");
  EXPECT_EQ(CL_StorePage_ProductItem::Describe(d, CTime::MinValue).desc, "plain") << "the plan view has no bonus text";
  EXPECT_FALSE(CL_StorePage_ProductItem::Describe(d, CTime::MinValue).doubled);
}

// The bar is 355 wide, so 1500 of 3000 fills 177.5. The text caps the progress at the requirement,
// 4000 becoming "3000/3000", but does not raise a negative one: -5 stays in the text while the
// width stops at 0. With a requirement of -1 the same cap turns 0 into -1, hence "-1/-1".
TEST(CL_StorePage_AccumulationItem, ProgressBarTextAndStateOfAReward) {
  struct Case {
    int32_t current, required;
    bool redeemed;
    float width;
    const char* text;
    CL_StorePage_AccumulationItem::EState state;
  } cases[] = {
      {1500, 3000, false, 177.5f, "1500/3000", CL_StorePage_AccumulationItem::EState::Required},
      {4000, 3000, false, 355.0f, "3000/3000", CL_StorePage_AccumulationItem::EState::Redeem},
      {3000, 3000, true, 355.0f, "3000/3000", CL_StorePage_AccumulationItem::EState::Redeemed},
      {-5, 3000, false, 0.0f, "-5/3000", CL_StorePage_AccumulationItem::EState::Required},
      // A reward that requires nothing shows a full bar; the server decides the redeem.
      {0, 0, false, 355.0f, "0/0", CL_StorePage_AccumulationItem::EState::Redeem},
      {0, -1, false, 355.0f, "-1/-1", CL_StorePage_AccumulationItem::EState::Redeem},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(CL_StorePage_AccumulationItem::FillWidth(c.current, c.required, 355.0f), c.width) << c.current << "/" << c.required;
    EXPECT_EQ(CL_StorePage_AccumulationItem::ProgressText(c.current, c.required), c.text);
    // Progress of 3000 out of 3000 gives Redeem or Redeemed depending on the flag alone.
    EXPECT_EQ(CL_StorePage_AccumulationItem::StateOf(c.current, c.required, c.redeemed), c.state) << c.current << "/" << c.required;
  }
  using Mode = CL_StorePage_AccumulationItem::AccumulationMode;
  // A mode may be written as its name or as its number in text. Anything else gives an empty
  // optional, so a caller can tell an unknown mode from a real one.
  EXPECT_EQ(CL_StorePage_AccumulationItem::ModeOf("PaidToken"), Mode::PaidToken);
  EXPECT_EQ(CL_StorePage_AccumulationItem::ModeOf("1"), Mode::PaidToken);
  EXPECT_EQ(CL_StorePage_AccumulationItem::ModeOf("MagicBar"), Mode::MagicBar);
  EXPECT_FALSE(CL_StorePage_AccumulationItem::ModeOf("paidtoken")) << "names match with case";
  EXPECT_FALSE(CL_StorePage_AccumulationItem::ModeOf("Gold"));
}

// ---- against the local game server's catalogue ----

class StoreViewModelTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    LocalServerFixture::SetUp();
    // The counter outlives the single fixture objects, so each test logs in under a name of its
    // own, "storeview_1", "storeview_2" and so on, and does not meet items that an earlier test
    // held.
    static int runs = 0;
    ASSERT_FALSE(LogIn("storeview_" + std::to_string(++runs)).empty());
  }
  CPurchaseManager& Store() { return *CGlobalManager::IAPManager(); }
  // A sku takes precedence: the price is then a store line with an empty item id, and itemId is
  // ignored.
  static nlohmann::json PriceOf(const std::string& itemId, int32_t quantity, const std::string& sku = "") {
    if (!sku.empty()) return nlohmann::json::array({{{"itemId", ""}, {"type", "iap"}, {"quantity", quantity}, {"iap", sku}}});
    return nlohmann::json::array({{{"itemId", itemId}, {"type", "item"}, {"quantity", quantity}}});
  }
  // The keys begin with capitals because ReadRequired looks them up as "ItemId", "Type", "InvType"
  // and "Quantity". Price and product lines use lower-case keys instead.
  static nlohmann::json Counter(const std::string& id, int32_t quantity) {
    return {{"ItemId", id}, {"Type", "item"}, {"InvType", "REGULAR"}, {"Quantity", quantity}};
  }
  // Gives a row's eight values in the order of the header row in ScriptCatalogue; a value moved
  // here without its heading would be read as another field. Each product grants two herbs.
  static nlohmann::json Line(const std::string& category, const std::string& id, nlohmann::json price, nlohmann::json param) {
    return {id, category, "Regular", "0", "0", price, nlohmann::json::array({{{"itemId", "_Item_Herb"}, {"type", "item"}, {"quantity", 2}}}),
            param};
  }
  // Scripts the server's next catalogue reply and loads it through Init, so the products pass
  // through the real parser. LoadProduct skips the request while the last load is recent, so a
  // second call soon after in the same test would leave the first catalogue in place; put all the
  // rows into one call.
  void ScriptCatalogue(const std::vector<nlohmann::json>& rows) {
    nlohmann::json table = nlohmann::json::array();
    // The first row of the table names the columns for the rows that follow.
    table.push_back({"productId", "category", "productType", "timeStart", "timeEnd", "price", "product", "param"});
    for (const auto& r : rows) table.push_back(r);
    server::GameApiServer::Reply reply;
    reply.json = nlohmann::json{{"err", ""}, {"mess", {{"allProductTbl", table}}}}.dump();
    reply.encrypt = true;
    srv_.Script(server::GameApiServer::Role::Game, "UserPurchase/API_fetchProduct", {reply});
    Run(Store().Init(std::nullopt));
  }
  // Puts an item straight into the cached inventory, without a server call. The kind and the
  // inventory must agree with those Counter writes, because counts are looked up by id, kind and
  // inventory together.
  void Hold(const std::string& itemId, int32_t quantity) {
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + itemId;
    item.ItemId = itemId;
    item.Quantity = quantity;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, CPurchaseManager::EItemType::item,
                                                          CPurchaseManager::EInventoryType::REGULAR);
  }
};

TEST_F(StoreViewModelTest, AProductsViewRecordReadsItsStockPriceAndPlanFromTheCatalogueAndThePlayer) {
  ScriptCatalogue({
      Line("Item", "_V_NoStock", PriceOf("_Item_GCoin_001", 10), {{"recommended", true}, {"onPurchaseLzId", "Lobby.Store.Custom"}}),
      Line("Item", "_V_Stock5", PriceOf("_Item_Bar_MagicFree", 1200), {{"stockItem", Counter("_Counter_V5", 5)}}),
      Line("Item", "_V_Stock0", PriceOf("_Item_Bar_MagicPaid", 30), {{"stockItem", Counter("_Counter_V0", 0)}}),
      Line("Item", "_V_ZCoin", PriceOf("_Item_ZCoin", 7), nlohmann::json::object()),
      Line("IAP", "_V_Money", PriceOf("", 600, "_V_Money_sku"), nlohmann::json::object()),
      Line("MonthCard", "_V_Card", PriceOf("_Item_GCoin_001", 300), nlohmann::json::object()),
  });
  Hold("_Counter_V5", 7);
  // No product names this counter. Although four are held, _V_NoStock must report nothing bought.
  Hold("_Counter_NoStock", 4);
  struct Case {
    const char* id;
    int32_t stockTotal, stockRemaining, bought;
    Currency currency;
    // The optional separates a product that has no price from one with a price text.
    std::optional<std::string> price;
  } cases[] = {
      {"_V_NoStock", -1, -1, 0, Currency::COIN, "10"},
      {"_V_Stock5", 5, 0, 7, Currency::MAGICBAR, "1200"},
      {"_V_Stock0", 0, 0, 0, Currency::MAGICBAR_PAID, "30"},
      {"_V_ZCoin", -1, -1, 0, Currency::ZCOIN, "7"},
      // The platform lists no such store item: no price.
      {"_V_Money", -1, -1, 0, Currency::PAYMENT, std::nullopt},
  };
  // _V_Stock5 has a stock of 5 and 7 bought, and its remainder stops at 0 rather than going to -2,
  // which matters because negative values mean unlimited. _V_Stock0 shows the other border: a
  // stock of 0 is sold out, not unlimited.
  for (const auto& c : cases) {
    auto info = Store().GetProductInfo(c.id);
    ASSERT_TRUE(info) << c.id;
    const ProductData d(info);
    EXPECT_EQ(d.stockTotal, c.stockTotal) << c.id;
    EXPECT_EQ(d.stockRemaining, c.stockRemaining) << c.id;
    EXPECT_EQ(d.boughtCount, c.bought) << c.id;
    EXPECT_EQ(d.priceCurrency, c.currency) << c.id;
    EXPECT_EQ(d.priceAmount, c.price) << c.id;
    EXPECT_FALSE(d.isMonthCard) << c.id;
  }
  const ProductData first(Store().GetProductInfo("_V_NoStock"));
  EXPECT_TRUE(first.recommended);
  EXPECT_EQ(first.onPurchaseLzId, "Lobby.Store.Custom");

  // A month card ending 200 days from now cannot be bought again yet; one that does not run can.
  auto& account = *CGlobalManager::PlayerInfo()->AccountInfo();
  // Counted from the server's time, so the local clock plays no part in whether the card still
  // runs.
  const auto expiry = CGameServer::ServerTime() + std::chrono::days(200);
  account.MonthCardExpireTime = expiry;
  const ProductData running(Store().GetProductInfo("_V_Card"));
  EXPECT_TRUE(running.isMonthCard);
  // The card's row has no stock item, so these zeros come from its remaining 200 days and not from
  // a counter.
  EXPECT_EQ(running.stockTotal, 0);
  EXPECT_EQ(running.stockRemaining, 0);
  EXPECT_EQ(running.subscriptionExpireDate, expiry);
  // The account marks a card that does not run with its own minimum date; the view record must
  // turn it into CTime::MinValue.
  account.MonthCardExpireTime = CPlayerInfo::CAccountInfo::kMinDateTime;
  const ProductData idle(Store().GetProductInfo("_V_Card"));
  EXPECT_TRUE(idle.isMonthCard);
  EXPECT_EQ(idle.stockRemaining, -1);
  EXPECT_EQ(idle.subscriptionExpireDate, CTime::MinValue);

  // The capture must exist before the record is built, because the constructor itself logs the
  // error.
  engine::LogCapture log;
  // A null product still yields a usable record with the defaults checked below: unlimited stock,
  // a count of one and no price.
  const ProductData none(nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "item == null!"), 1u);
  EXPECT_EQ(none.stockRemaining, -1);
  EXPECT_EQ(none.itemCount, 1);
  EXPECT_FALSE(none.priceAmount.has_value());
}

// The requirement and the stock are two separate counters: "_Counter_Spent" measures the progress
// towards 3000, and "_Counter_Accu" records that the reward was taken.
TEST_F(StoreViewModelTest, AnAccumulationRewardCountsItsProgressAndIsRedeemedOncePerStock) {
  ScriptCatalogue({
      Line("Accu", "_V_Accu", nlohmann::json::array(),
           {{"stockItem", Counter("_Counter_Accu", 1)}, {"requiredItem", Counter("_Counter_Spent", 3000)}}),
      Line("Accu", "_V_AccuFree", nlohmann::json::array(), nlohmann::json::object()),
  });
  auto info = Store().GetProductInfo("_V_Accu");
  ASSERT_TRUE(info);
  Hold("_Counter_Spent", 1500);
  const AccumulationData half(info);
  EXPECT_EQ(half.currentProgress, 1500);
  EXPECT_EQ(half.requiredProgress, 3000);
  EXPECT_FALSE(half.redeemed);
  EXPECT_EQ(half.deadline, CTime::MinValue);
  Hold("_Counter_Accu", 1);
  // A fresh record is needed, since the state is worked out when the record is built and "half"
  // keeps what it read before.
  EXPECT_TRUE(AccumulationData(info).redeemed);

  auto free = Store().GetProductInfo("_V_AccuFree");
  ASSERT_TRUE(free);
  const AccumulationData open(free);
  // Without a required item the requirement is -1 and the progress 0, the same pair the progress
  // test above expects to show as a full bar.
  EXPECT_EQ(open.requiredProgress, -1);
  EXPECT_EQ(open.currentProgress, 0);
  EXPECT_FALSE(open.redeemed);
}

// The limits come from different places: 5 from the stock counter, 3 from the parameter
// "Max1TimeBoughtCount", and 100 when neither is given.
TEST_F(StoreViewModelTest, TheCountBoxOffersTheStockTheOnceLimitOrOneUnit) {
  ScriptCatalogue({
      Line("Item", "_V_Unlimited", PriceOf("_Item_GCoin_001", 10), nlohmann::json::object()),
      Line("Item", "_V_Five", PriceOf("_Item_GCoin_001", 10), {{"stockItem", Counter("_Counter_Five", 5)}}),
      Line("Item", "_V_Once3", PriceOf("_Item_GCoin_001", 10), {{"Max1TimeBoughtCount", 3}}),
  });
  struct Case {
    const char* id;
    int32_t largest;
  } cases[] = {{"_V_Unlimited", 100}, {"_V_Five", 5}, {"_V_Once3", 3}};
  for (const auto& c : cases) EXPECT_EQ(CPurchaseManager::LargestPurchaseCount(ProductData(Store().GetProductInfo(c.id))), c.largest) << c.id;
  ProductData unit;
  unit.item = StoreInfoOf("U", "Unit");
  // The stock is unlimited on purpose: the answer 1 must then come from the category, not from
  // what is left.
  unit.stockRemaining = -1;
  EXPECT_EQ(CPurchaseManager::LargestPurchaseCount(unit), 1);
}

TEST_F(StoreViewModelTest, StorePacksWhoseProductCanStillBeBoughtComeFirst) {
  ScriptCatalogue({
      Line("Event", "_V_PackSold", PriceOf("_Item_GCoin_001", 10), {{"stockItem", Counter("_Counter_PackSold", 1)}}),
      Line("Event", "_V_PackOpen", PriceOf("_Item_GCoin_001", 10), {{"stockItem", Counter("_Counter_PackOpen", 1)}}),
  });
  // One bought out of a stock of one leaves 0, which makes this pack the sold-out one.
  Hold("_Counter_PackSold", 1);
  auto sale = [](const std::string& id, const std::string& product, EBundleType type) {
    auto s = std::make_shared<BundleSale>();
    s->id = id;
    s->productIds = {product};
    s->bundleType = type;
    return s;
  };
  // The sold-out pack is given first, so the test fails if the order is merely kept. Of the four
  // sales, one names a product the catalogue lacks and one is of another bundle type; both must
  // drop out, leaving two.
  const auto packs = CL_StorePage::StorePacks({sale("sold", "_V_PackSold", EBundleType::StorePack),
                                               sale("missing", "_V_NoSuchProduct", EBundleType::StorePack),
                                               sale("bundle", "_V_PackOpen", EBundleType::BundleSale),
                                               sale("open", "_V_PackOpen", EBundleType::StorePack)},
                                              Store(), nullptr);
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_EQ(packs[0]->bundleSale->id, "open");
  EXPECT_EQ(packs[1]->bundleSale->id, "sold");
  EXPECT_EQ(packs[1]->productData->stockRemaining, 0);
}

// The shipped row, bound as the list binds it: a sold-out product greys the view and its buy button
// (which lives in the page's layer above the list) once, a second binding keeps it so, and an
// available product brings every colour back.
TEST_F(StoreViewModelTest, ASoldOutRowIsGreyedOnceWithItsButtonAndRestoredForAnAvailableProduct) {
  // Reads the template from the source tree, so renaming a node on the path below breaks this test
  // as well.
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/builtin/lobby/Lobby_StorePage.template.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("Lobby_StorePage", text.str(), file, error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* page = tpl->Instantiate();
  ASSERT_TRUE(page);
  engine::Transform* rowAt = page->transform()->Find("Frame/Contents/Item/List/Content/Row");
  ASSERT_TRUE(rowAt);
  auto* row = rowAt->gameObject()->GetComponent<CL_StorePage_ProductItem>();
  ASSERT_TRUE(row && row->productItemTypeOrdinary);
  // The view belongs to the page, so this pointer holds until the page is destroyed at the end.
  CL_StorePage_ProductItemView* view = row->productItemTypeOrdinary.Get();
  ASSERT_TRUE(view->PurchaseButton && view->ItemName && view->TargetPurchaseButtonLayer);
  // The row is priced in coins: the button shows its item price.
  ASSERT_TRUE(view->PriceItem);
  engine::Image* button = view->PriceItem->GetComponent<engine::Image>();
  ASSERT_TRUE(button);
  // Taken before the first binding, because every later colour is judged against these two.
  const engine::Color buttonColour = button->color(), nameColour = view->ItemName->color();

  // Builds a new model each time but binds it to the same row, the way a list reuses its rows. Of
  // a stock of 3, 0 left is sold out and 2 left can be bought.
  auto bind = [&](int32_t stockRemaining) {
    auto d = std::make_shared<ProductData>();
    d->item = StoreInfoOf("P", "Item");
    d->stockTotal = 3;
    d->stockRemaining = stockRemaining;
    d->itemCount = 1;
    d->priceCurrency = ProductData::ECurrency::COIN;
    d->priceAmount = "10";
    auto model = std::make_shared<CL_StorePage_ProductItemData>();
    model->productData = d;
    row->SetData(model, 0, HolderStatus::Using, engine::Rect());
  };
  // Red, green and blue may differ by rounding, since they are scaled and restored as floats.
  // Alpha must match exactly, because greying leaves it alone.
  auto near = [](engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f && a.a == b.a;
  };
  // Half the brightness with the same alpha. A channel of 0.8 must read 0.4 after both bindings;
  // greying it twice would give 0.2.
  const engine::Color half(buttonColour.r * 0.5f, buttonColour.g * 0.5f, buttonColour.b * 0.5f, buttonColour.a);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "first binding" : "bound again");
    bind(0);
    EXPECT_TRUE(row->ColorAltered());
    // The button hangs outside the row at this point, so the greying has to reach it separately
    // from the row's own children.
    EXPECT_EQ(view->PurchaseButtonLayer->parent(), view->TargetPurchaseButtonLayer.Get());
    EXPECT_TRUE(near(button->color(), half)) << "the button greys with its row, once";
    EXPECT_TRUE(near(view->ItemName->color(), engine::Color(nameColour.r * 0.5f, nameColour.g * 0.5f, nameColour.b * 0.5f, nameColour.a)));
    EXPECT_TRUE(row->Timer->activeSelf());
    EXPECT_FALSE(row->TimerText->gameObject()->activeSelf()) << "a sold-out item has no time left to show";
  }
  // The same row goes from sold out to available, so the colours must come back from what the row
  // remembered.
  bind(2);
  EXPECT_FALSE(row->ColorAltered());
  EXPECT_TRUE(near(button->color(), buttonColour));
  EXPECT_TRUE(near(view->ItemName->color(), nameColour));
  EXPECT_FALSE(row->Timer->activeSelf());
  engine::Object::Destroy(page);
}

}  // namespace
