// The exchange shop: the counts one exchange may take and what an entry shows, then the page on
// the real road (the hub's sub-page "Exchange" against the local server and the sample content):
// its friend-point items, the currency in the resources bar, the closed event shop, and an
// exchange bought through the cost box with the rebuilt list and the success message.
#include "lobby/store/CL_FriendPointPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/CL_ShopPage.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

namespace exchangeshoptest {

using Data = CL_FriendPoint_RewardItemData;

// A product of the catalogue priced in friend points, with a stock of `stock` (-1: none).
std::shared_ptr<CPurchaseManager::ProductInfo> FriendProduct(int32_t price, int32_t stock, bool withPrice = true) {
  auto info = std::make_shared<CPurchaseManager::ProductInfo>();
  info->ProductId = "_Friend_Test";
  info->Category = "Friend";
  info->ProductType = "Regular";
  // Leaving the price list empty makes the product one that the shop has to leave out.
  if (withPrice) info->_Price = {{CPurchaseManager::PriceItem{"_Item_FriendPoint", "item", price, ""}}};
  CPurchaseManager::Item got;
  got.ItemId = "_Item_Herb";
  got.Quantity = 5;
  info->Product = {got};
  // A negative stock sets no stock item, and the entry then reports -1 for both its remaining and
  // its total count.
  if (stock >= 0) {
    CPurchaseManager::ProductInfo::RequiredItem counter;
    counter.ItemId = "_Counter_Friend_Test";
    counter.Quantity = stock;
    info->_StockItem = counter;
  }
  return info;
}

// The result is the owned amount divided by the price, rounded down, then capped by the stock or,
// without a stock limit, by 100. So 250 / 100 gives 2, a stock of 1 lowers that to 1, and 100000 /
// 1 stops at 100. A price of 0 has to give 0 instead of dividing by it.
TEST(ExchangeItemData, TheLargestExchangeIsWhatTheCurrencyPaysCappedByTheStockOrTheShopsHundred) {
  struct Case {
    const char* what;
    int32_t price, stock;
    int64_t owned;
    int32_t largest;
  } cases[] = {
      {"250 points at 100, no stock limit", 100, -1, 250, 2},
      {"250 points at 100, one left", 100, 1, 250, 1},
      {"100 000 points at 1, no stock limit", 1, -1, 100000, 100},
      {"50 points at 100", 100, 5, 50, 0},
      {"a free price pays nothing", 0, -1, 1000, 0},
      {"none left", 10, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    const Data data(FriendProduct(c.price, c.stock));
    EXPECT_EQ(data.LargestExchangeCount(c.owned), c.largest) << c.what;
    // A stock of -1 has to come through unchanged, since the page reads 0 as sold out and a
    // negative count as no limit.
    EXPECT_EQ(data.RemainingCount, c.stock) << c.what;
    EXPECT_EQ(data.TotalCount, c.stock) << c.what;
  }
}

TEST(ExchangeItemData, TheFieldsComeFromTheProductsFirstPriceAndContentLines) {
  const Data data(FriendProduct(100, 3));
  EXPECT_EQ(data.ItemId, "_Item_Herb");
  EXPECT_EQ(data.QuantityPerItem, 5);
  EXPECT_EQ(data.Price, 100);
  EXPECT_EQ(data.PriceItemId, "_Item_FriendPoint");
  // One point short disables the entry, and the exact price is enough.
  EXPECT_TRUE(data.Disabled(99)) << "short of currency";
  EXPECT_FALSE(data.Disabled(100));
  // Without a price nothing is paid and nothing is received.
  const Data unpriced(FriendProduct(100, -1, false));
  EXPECT_EQ(unpriced.Price, 0);
  EXPECT_EQ(unpriced.QuantityPerItem, 0);
  EXPECT_TRUE(unpriced.PriceItemId.empty());
  // A null product is refused at construction, so code holding an entry can read its ProductInfo
  // without testing it.
  EXPECT_THROW(Data(nullptr), std::invalid_argument);
}

// Five products go in and two come out. One fails on its price, one on its contents and one on its
// category, and the survivors keep their order.
TEST(ExchangeItemData, TheShopListsItsCategoryInCatalogueOrderAndLeavesOutProductsWithoutPriceOrContents) {
  auto a = FriendProduct(100, -1);
  a->ProductId = "a";
  auto unpriced = FriendProduct(100, -1, false);
  unpriced->ProductId = "unpriced";
  auto empty = FriendProduct(100, -1);
  empty->ProductId = "empty";
  empty->Product.clear();
  auto other = FriendProduct(100, -1);
  other->ProductId = "other";
  other->Category = "ArenaPVEShop";
  auto b = FriendProduct(5, 2);
  b->ProductId = "b";
  const CL_FriendPointPage::ProductList products = {a, unpriced, empty, other, b};
  std::vector<std::string> ids;
  for (const auto& d : CL_FriendPointPage::SetRewardItemData({}, products, "Friend")) {
    ids.push_back(d->ProductInfo->ProductId);
    // Both actions have to be set, since an entry without one would have nothing to run when
    // pressed.
    EXPECT_TRUE(d->OnClicked && d->OnClickedDisabled);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
  // The two actions are shared by every entry.
  const auto list = CL_FriendPointPage::SetRewardItemData({}, products, "Friend");
  // These compare pointers: the entries must hold the same action object, not equal copies.
  EXPECT_EQ(list[0]->OnClicked, list[1]->OnClicked);
  EXPECT_EQ(list[0]->OnClickedDisabled, list[1]->OnClickedDisabled);
}

class ExchangeShopTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // Each test reads from its own directory. The cache is cleared as well, or assets loaded from
    // an earlier test's directory could still be served.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Both templates are written before the lobby is built: the shop hub and the exchange page
    // that opens inside it.
    for (const char* id : {"Lobby_ShopPage", CL_ShopPage::kExchangeTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    // The counter keeps account names distinct when the same test runs more than once in a
    // process, so no run starts with an earlier run's purchases.
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    playerId_ = LogIn(account);
    ASSERT_FALSE(playerId_.empty());
    // The points are added on the server before the fetch below, which is how the client comes to
    // know of them. 650 is enough for the ticket and leaves 150.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_FriendPoint", "item", 650);
    });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    // The lobby is not ready as soon as Build returns, so frames are stepped until it reports so.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  }
  void TearDown() override {
    // The server fixture goes down first. The cache and the root are reset after it, so nothing
    // later resolves against this test's directory.
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  CL_FriendPointPage* Page() const { return CL_FriendPointPage::Instance(); }
  bool PageShown() const {
    CL_FriendPointPage* page = Page();
    // An active frame is not enough: the list must also have been built once, which tells a loaded
    // page from an empty one.
    return page && page->Frame && page->Frame->activeInHierarchy() && page->CurrentList().has_value();
  }
  // Reads the list the page keeps, which ResetList fills and a tab change does not touch. After a
  // tab press, read the view's models instead.
  std::vector<std::string> ShownIds() const {
    std::vector<std::string> ids;
    if (Page() && Page()->CurrentList())
      for (const auto& d : *Page()->CurrentList()) ids.push_back(d->ProductInfo->ProductId);
    return ids;
  }
  template <class Box>
  static Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    // Gives null when the top overlay is of another type, so tests can wait for a particular kind
    // of box to come up.
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  CL_FriendPoint_RewardItem* Entry(const std::string& productId) const {
    CL_FriendPoint_ScrollView* view = Page()->_itemListView.Get();
    for (const auto& item : view->ScrollViewItems())
      if (auto* entry = dynamic_cast<CL_FriendPoint_RewardItem*>(item.Get()))
        if (entry->Data() && entry->Data()->ProductInfo->ProductId == productId && entry->gameObject()->activeInHierarchy())
          return entry;
    return nullptr;
  }
  void Open() {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go("Lobby/Shop/Exchange", cson);
    ASSERT_TRUE(StepUntil([&] { return PageShown(); }));
    // PageShown says nothing about the entry objects, so some more frames pass before a test looks
    // for them.
    StepFrames(10);
  }

  engine::TempDir resources_;
  std::string playerId_;
  CLobbyManager* lobby = nullptr;
};

TEST_F(ExchangeShopTest, TheFriendTabListsItsItemsWithTheFriendPointsInTheResourcesBar) {
  Open();
  EXPECT_EQ(ShownIds(), (std::vector<std::string>{"_Friend_Herb_5", "_Friend_TicketChar_1"}));
  EXPECT_EQ(Page()->CurrentCurrency(), std::optional<std::string>(CL_FriendPointPage::ITEM_FRIEND_POINT));
  for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar())
    EXPECT_EQ(bar->resourcesIds, (std::vector<std::string>{CL_FriendPointPage::ITEM_FRIEND_POINT}));
  EXPECT_EQ(lobby->TopMenu->Title->text(), "Exchange");
  // The friend tab passes no date to the view, which hides the date text.
  EXPECT_FALSE(Page()->_itemListView->RefreshTime->gameObject()->activeSelf()) << "the friend shop does not end";
  CL_FriendPoint_RewardItem* herb = Entry("_Friend_Herb_5");
  CL_FriendPoint_RewardItem* ticket = Entry("_Friend_TicketChar_1");
  ASSERT_TRUE(herb && ticket);
  EXPECT_EQ(herb->_nameText->text(), "Herb");
  EXPECT_EQ(herb->_priceText->text(), "100");
  EXPECT_EQ(herb->_countText->text(), "") << "no stock limit shows no count";
  EXPECT_EQ(ticket->_countText->text(), "1 left");
  EXPECT_FALSE(herb->IsDisabled());
  EXPECT_FALSE(ticket->_disabledButton->activeSelf());

  // The wanted boss's shop runs: its tab shows its end and its coins; the event shop has no
  // exchange products of this catalogue.
  Page()->_tab->Tabs[1]->OffStateButton->SimulateClickOnce();
  StepFrames(3);
  EXPECT_EQ(Page()->CurrentCurrency(), std::optional<std::string>(CL_FriendPointPage::ITEM_WANTED_BOSS_COIN));
  EXPECT_TRUE(Page()->_itemListView->RefreshTime->gameObject()->activeSelf());
  // Only the beginning is compared, because the date after it depends on the event. Searching
  // backwards from position 0 can match nowhere but at the start.
  EXPECT_EQ(Page()->_itemListView->RefreshTime->text().rfind("Open until ", 0), 0u) << Page()->_itemListView->RefreshTime->text();
  // The empty state follows the event and not the number of entries, so a running event keeps it
  // hidden.
  EXPECT_FALSE(Page()->EmptyGO->activeSelf());
}

// The spring festival's shop runs with its products in the category its event names ("Shop"):
// the event tab lists them until the festival's end.
TEST_F(ExchangeShopTest, TheEventTabListsTheProductsOfTheRunningEventShopsCategory) {
  Open();
  // An assertion, since the next line indexes the third tab and would read past the end of a
  // shorter list.
  ASSERT_GE(Page()->_tab->Tabs.size(), 3u);
  Page()->_tab->Tabs[2]->OffStateButton->SimulateClickOnce();
  StepFrames(3);
  std::vector<std::string> listed;
  // Walks the models the view holds until it returns null, because the page's kept list still
  // belongs to the friend tab.
  for (int32_t i = 0; auto model = Page()->_itemListView->ItemModel(i); ++i) listed.push_back(model->ProductInfo->ProductId);
  EXPECT_EQ(listed, std::vector<std::string>{"_Shop_Spring_Herb"});
  EXPECT_FALSE(Page()->EmptyGO->activeSelf());
  EXPECT_TRUE(Page()->_itemListView->RefreshTime->gameObject()->activeSelf()) << "the shop ends with its event";
  CL_FriendPoint_RewardItem* herb = Entry("_Shop_Spring_Herb");
  ASSERT_TRUE(herb);
  EXPECT_EQ(herb->_priceText->text(), "5");
}

TEST_F(ExchangeShopTest, AnExchangeBuysThroughTheCostBoxAndRebuildsTheListBeforeItsMessage) {
  Open();
  CL_FriendPoint_RewardItem* ticket = Entry("_Friend_TicketChar_1");
  ASSERT_TRUE(ticket);
  ticket->_buyButton->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  CUI_CostBox* box = TopBox<CUI_CostBox>();
  StepFrames(40);
  // The count is left as the box proposes it. With one ticket in stock, exactly one is bought.
  box->Yes->SimulateClickOnce();
  // The message opens at the end of the purchase's completion handler, so waiting for it also
  // waits for the rebuilt list.
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_MessageBox>() != nullptr; }));
  EXPECT_EQ(TopBox<CUI_MessageBox>()->Message->text(), "Exchange complete.");
  // The list was rebuilt from the catalogue: the ticket is sold out and covered.
  StepFrames(3);
  // Looked up again, because the rebuild may have put the product on another entry object.
  ticket = Entry("_Friend_TicketChar_1");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->Data()->RemainingCount, 0);
  EXPECT_EQ(ticket->_priceText->text(), "Sold out");
  EXPECT_EQ(ticket->_countText->text(), "0 left");
  EXPECT_TRUE(ticket->_disabledButton->activeSelf());
  // 650 points less the 500 the ticket costs.
  EXPECT_EQ(CL_FriendPointPage::GetItemOwned(CL_FriendPointPage::ITEM_FRIEND_POINT), 150);

  // Pressing the sold-out entry shows the out-of-stock error, not the cost box.
  TopBox<CUI_MessageBox>()->Dismiss();
  StepFrames(5);
  ticket->_buyButton->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_MessageBox>() != nullptr; }));
  // At this point 150 points are also too few for the ticket, so this checks that the stock is
  // reported ahead of the currency.
  EXPECT_EQ(TopBox<CUI_MessageBox>()->Message->text(), "This is sold out.");
}

}  // namespace exchangeshoptest
