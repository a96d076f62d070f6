// The bundle store against the local server and the sample content: the sale's tab, its page
// with a card per product (the card past the product count hidden), the stock counter, the
// countdown and the purchase through a card that refreshes the page; and the pieces whose rules
// are tables: the countdown's arguments, the card's size table and the game settings' sales.
#include "lobby/store/bundle/CBundleStoreView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/testing/TempDir.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PreserveAspect.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/store/bundle/DailyBundleSale.h"
#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "lobby/store/bundle/SimpleBundleSale.h"
#include "lobby/store/bundle/TestBundleSale2.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "data/CUnitLevel.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/anim/Animator.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/widgets/IUI_Button.h"

namespace bundlestoretest {

TEST(BundleSaleRules, TheCountdownShowsWholeDaysThenTwoDigitHoursMinutesAndSeconds) {
  using namespace std::chrono;
  struct Case {
    milliseconds left;
    std::array<std::string, 4> args;
  } cases[] = {
      {days(1) + hours(2) + minutes(3) + seconds(4), {"1", "02", "03", "04"}},
      {hours(23) + minutes(59) + seconds(59) + milliseconds(999), {"0", "23", "59", "59"}},
      {days(12), {"12", "00", "00", "00"}},
      {milliseconds(0), {"0", "00", "00", "00"}},
      {-seconds(5), {"0", "00", "00", "00"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SimpleBundleSale::CountdownArguments(c.left), c.args) << c.left.count();
}

TEST(BundleSaleRules, ACardTakesTheFirstSizeTemplateThatHoldsItsContents) {
  using T = BundleProductItem::LayoutTemplate;
  const std::vector<T> table = {{2, 200, 300, {1, 1, 1}}, {4, 400, 300, {1, 1, 1}}, {6, 600, 300, {0.9f, 0.9f, 1}}};
  struct Case {
    int32_t contents;
    float width;
  } cases[] = {{0, 200}, {2, 200}, {3, 400}, {4, 400}, {5, 600}, {7, 600}};
  for (const auto& c : cases) EXPECT_EQ(BundleProductItem::PickLayout(table, c.contents).Width, c.width) << c.contents;
  EXPECT_EQ(BundleProductItem::PickLayout({}, 3).Width, 0.0f) << "no table: an all-zero template";
}

class BundleStoreTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {"Lobby_BundleStorePage", "BundleSale_Simple", "BundleSale_Daily", "BundleSale_LevelPass", "BundleSale_Bare"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    playerId_ = LogIn(account);
    ASSERT_FALSE(playerId_.empty());
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_GCoin_001", "item", 1000);
      server::PlayerStore::AddMagicBars(t, std::stoll(playerId_), 500, 0);
    });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  }
  void TearDown() override {
    CGameServer::SetServerTimeOffset(std::chrono::milliseconds(0));
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  CBundleStoreView* Store() const { return dynamic_cast<CBundleStoreView*>(lobby->getPage("BundleStore")); }
  SimpleBundleSale* Page() const {
    CBundleStoreView* store = Store();
    return store ? dynamic_cast<SimpleBundleSale*>(store->PageOf("bs_simple_01")) : nullptr;
  }
  void Open(const std::string& url = "Lobby/BundleStore") {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(url, cson);
    ASSERT_TRUE(StepUntil([&] { return Store() && !lobby->IsLoading("BundleStore") && Page() && !Store()->SettingUp(); }));
    StepFrames(35);
  }
  BundleProductItem* Card(size_t i) const { return Page()->_productItems.at(i).Get(); }
  template <class Box>
  static Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }

  engine::TempDir resources_;
  std::string playerId_;
  CLobbyManager* lobby = nullptr;
};

TEST_F(BundleStoreTest, TheStoreShowsTheRunningSaleWithACardPerProductAndItsCountdown) {
  Open();
  const auto& tabs = Store()->Controller()->ViewData();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs[0]->Id, "bs_simple_01");
  EXPECT_EQ(tabs[1]->Id, "bs_daily_01");
  EXPECT_EQ(tabs[2]->Id, "bs_levelpass_01");
  EXPECT_TRUE(tabs[0]->Selected) << "the first sale's tab until another is chosen";
  EXPECT_FALSE(tabs[1]->Selected);
  EXPECT_EQ(Page()->_name->text(), "Spring bundles");
  // The sale's event ends in two days: the countdown reads one day and some hours.
  EXPECT_EQ(Page()->_countdown->text().rfind("Ends in 1d ", 0), 0u) << Page()->_countdown->text();

  ASSERT_EQ(Page()->_productItems.size(), 4u);
  EXPECT_EQ(Card(0)->_name->text(), "Herbalist's bundle");
  EXPECT_EQ(Card(0)->_price->text(), "60");
  // Each in-game price stands beside its currency's picture; a price in money carries its own sign.
  struct PriceCase {
    int card;
    const char* sprite;  // empty: no picture
  };
  for (const PriceCase& c : {PriceCase{0, "icon_gem"}, PriceCase{1, "icon_gold"}, PriceCase{2, ""}}) {
    SCOPED_TRACE(c.card);
    CUI_UGUINamedAtlasSpriteAssigner* icon = Card(c.card)->_priceIcon.Get();
    ASSERT_NE(icon, nullptr) << "the shipped card names its price's picture";
    EXPECT_EQ(icon->gameObject()->activeSelf(), *c.sprite != '\0');
    if (*c.sprite) EXPECT_EQ(icon->SelectedSpriteName, c.sprite);
  }
  EXPECT_FALSE(Card(0)->_productCount->gameObject()->activeSelf()) << "an unlimited stock shows no counter";
  EXPECT_EQ(Card(1)->_productCount->text(), "Limit 2/2") << "the counter says what it counts";
  EXPECT_TRUE(Card(1)->_productCount->gameObject()->activeSelf());
  EXPECT_TRUE(Card(2)->Available());
  EXPECT_FALSE(Card(3)->gameObject()->activeSelf()) << "a card past the product count is hidden";
  EXPECT_EQ(Card(3)->Product(), nullptr) << "and holds no product to buy";
  // The first card's three contents fill its three slots; the two of the second hide its last.
  EXPECT_EQ(Card(0)->_itemViews[2]->ItemId(), "_Item_Crystal");
  EXPECT_FALSE(Card(1)->_itemViews[2]->gameObject()->activeSelf());
  EXPECT_EQ(Card(1)->_itemViews[0]->_itemView->count->text(), "x 10");
}

TEST_F(BundleStoreTest, BuyingThroughACardRefreshesThePageUntilItsStockIsGone) {
  Open("Lobby/BundleStore/bs_simple_01");
  for (int bought = 1; bought <= 2; ++bought) {
    SCOPED_TRACE(bought);
    ASSERT_TRUE(Card(1)->Available());
    Card(1)->Buy();
    auto boughtShown = [&] { return Card(1)->Product() && Card(1)->Product()->boughtCount == bought; };
    // The purchase flow may ask the count first.
    ASSERT_TRUE(StepUntil([&] { return TopBox<CUI_CostBox>() != nullptr || boughtShown(); }));
    if (CUI_CostBox* box = TopBox<CUI_CostBox>()) {
      StepFrames(40);
      box->Yes->SimulateClickOnce();
    }
    // The items got are announced before the page refreshes: tapped through.
    ASSERT_TRUE(StepUntil([&] {
      CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
      if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
        items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
      return boughtShown();
    }));
  }
  EXPECT_FALSE(Card(1)->Available());
  EXPECT_EQ(Card(1)->_productCount->text(), "Limit 0/2");
  EXPECT_EQ(Card(1)->_price->text(), "Sold out");
  EXPECT_TRUE(Card(1)->_soldOutMarker->activeSelf());
  EXPECT_EQ(Store()->Controller()->SelectedSaleId(), std::optional<std::string>("bs_simple_01")) << "the tab stays selected";
  EXPECT_FALSE(Card(1)->_buyButton->IsEnabled()) << "the sold-out card cannot be pressed";
  EXPECT_TRUE(Card(0)->_buyButton->IsEnabled());
}

// Only the items the sale names to check are marked as held; other held items look as usual.
TEST_F(BundleStoreTest, ACardMarksAndDimsTheHeldItemsTheSaleNamesToCheck) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_Gold", "item", 3);
    server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_Crystal", "item", 3);
  });
  auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
  Run(fetch->Request());
  Open();
  BundleProductItem* pack = Card(2);
  struct Case {
    size_t slot;
    const char* itemId;
    bool marked;
  } cases[] = {{0, "_Item_Gold", true}, {1, "_Item_Crystal", false}, {2, "_Item_Acc_Cape", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itemId);
    BundleItemView* slot = pack->_itemViews[c.slot].Get();
    ASSERT_EQ(slot->ItemId(), c.itemId);
    EXPECT_EQ(slot->Owned(), c.marked);
    EXPECT_EQ(slot->_gotMessage->gameObject()->activeSelf(), c.marked);
    // Dimmed to half its own colours: the tile stays the template's dark plate and the count its
    // dark ink on the light card under the tile (never white on a white tile), and the icon
    // keeps its picture's aspect in the tall slot.
    const float brightness = c.marked ? 0.5f : 1.0f;
    CItemView* view = slot->_itemView.Get();
    EXPECT_FLOAT_EQ(view->gameObject()->GetComponent<engine::Image>()->color().r, 0.3f * brightness);
    EXPECT_FLOAT_EQ(view->count->color().r, 0.2f * brightness);
    EXPECT_FLOAT_EQ(view->ItemImageUGUI->color().r, brightness);
    EXPECT_NE(view->ItemImageUGUI->gameObject()->GetComponent<engine::PreserveAspect>(), nullptr);
  }
  // Shown again after the mark goes, each colour is the template's own once more.
  BundleItemView* gold = pack->_itemViews[0].Get();
  gold->SetItemExist(false);
  EXPECT_FLOAT_EQ(gold->_itemView->gameObject()->GetComponent<engine::Image>()->color().r, 0.3f);
  EXPECT_FLOAT_EQ(gold->_itemView->count->color().r, 0.2f);
}

TEST_F(BundleStoreTest, AnAccessoryInAPackOffersAPreviewOfAUnitWearingIt) {
  Open();
  SimpleBundleSale* page = Page();
  CAccessoryPreview* preview = page->_accessoryPreview.Get();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->Shown());
  // The treasure pack's gold and crystals are no accessories; its cape is.
  BundleProductItem* pack = Card(2);
  ASSERT_EQ(pack->_itemViews[2]->ItemId(), "_Item_Acc_Cape");
  EXPECT_FALSE(pack->_itemViews[0]->_previewButton->gameObject()->activeSelf());
  EXPECT_FALSE(pack->_itemViews[1]->_previewButton->gameObject()->activeSelf());
  ASSERT_TRUE(pack->_itemViews[2]->_previewButton->gameObject()->activeSelf());

  // The cape is worn by a level-1 stand-in of the card's unit, on its 3D stage, over the blur.
  CL_TopMenu* top = lobby->TopMenu.Get();
  CL_BottomMenu* bottom = lobby->BottomMenu.Get();
  pack->_itemViews[2]->_previewButton->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(preview->Shown());
  ASSERT_TRUE(preview->DisplayingUnit());
  EXPECT_EQ(preview->DisplayingUnit()->UnitId, "_Unit_Aria");
  EXPECT_EQ(preview->DisplayingUnit()->GetLevel().m_UnitLevel, 1);
  EXPECT_EQ(preview->DisplayingUnit()->AccessoryIds, std::vector<std::string>{"_Item_Acc_Cape"});
  EXPECT_TRUE(preview->InvUnit()->AccessoryIds.empty()) << "the stand-in itself wears nothing";
  EXPECT_TRUE(preview->_unit3DWrap->activeSelf());
  EXPECT_FALSE(preview->_questionMark->activeSelf());
  EXPECT_FALSE(preview->_unitThumbViewRoot->activeSelf());
  EXPECT_FALSE(top->IsShowedBar());
  EXPECT_FALSE(top->BackButton->IsShowed());
  EXPECT_FALSE(bottom->IsShowMenuButton());
  EXPECT_TRUE(preview->Loading3D()) << "the model loads on the lobby manager";

  // The dark background closes it and gives the lobby's bars back.
  preview->_black->SimulateClickOnce();
  StepFrames(2);
  EXPECT_FALSE(preview->Shown());
  EXPECT_FALSE(preview->_unit3DWrap->activeSelf());
  EXPECT_TRUE(top->IsShowedBar());
  EXPECT_TRUE(top->BackButton->IsShowed());
  EXPECT_TRUE(bottom->IsShowMenuButton());

  // A look made for one unit is worn by that unit whatever unit the card names.
  pack->_itemViews[2]->ShowAccessoryPreview("_Skin3D_Cael_Night", "_Unit_Aria");
  StepFrames(2);
  EXPECT_EQ(preview->DisplayingUnit()->UnitId, "_Unit_Cael");
  EXPECT_TRUE(preview->_unit3DWrap->activeSelf());
  // A 2D look shows on the unit's large thumbnail; the 3D holder stays hidden.
  pack->_itemViews[2]->ShowAccessoryPreview("_Skin2D_Aria_Summer", "_Unit_Aria");
  StepFrames(2);
  EXPECT_TRUE(preview->Shown());
  EXPECT_TRUE(preview->_unitThumbViewRoot->activeSelf());
  EXPECT_FALSE(preview->_unit3DWrap->activeSelf());
  EXPECT_EQ(preview->_unitThumbView->FrameSize(), CUnitThumbView::EFrameSize::LARGE);
  // A frame shows on the unit's thumbnail too.
  auto aria = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord("_Unit_Aria", CUnitLevel{}, CPlayerInfo::EOwnership::SELF);
  preview->Setup(aria, CGlobalManager::AccessoryDataCache()->GetData("_Item_Frame_Gold"), true);
  EXPECT_EQ(preview->DisplayingUnit()->AccessoryIds, std::vector<std::string>{"_Item_Frame_Gold"});
  EXPECT_TRUE(preview->_unitThumbViewRoot->activeSelf());
  EXPECT_FALSE(preview->_unit3DWrap->activeSelf());
  // The page's own hiding closes the preview with it.
  page->Show(false, false);
  EXPECT_FALSE(preview->Shown());
  page->Show(true, true);
  StepFrames(2);

  // A unit without design data: the question mark, and the store's show still shows the overlay.
  auto stranger = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord("_Unit_Nobody", CUnitLevel{}, CPlayerInfo::EOwnership::SELF);
  ASSERT_TRUE(stranger);
  auto cape = CGlobalManager::AccessoryDataCache()->GetData("_Item_Acc_Cape");
  preview->Setup(stranger, cape, true);
  preview->Show(true, true);
  StepFrames(2);
  EXPECT_TRUE(preview->Shown());
  EXPECT_TRUE(preview->_unit3DWrap->activeSelf());
  EXPECT_TRUE(preview->_questionMark->activeSelf());
  // A pack's id the catalogue lacks offers no preview, and asking for one changes nothing.
  pack->_itemViews[2]->SetAccessoryPreviewData("_Item_NoSuchThing", "_Unit_Aria");
  EXPECT_FALSE(pack->_itemViews[2]->_previewButton->gameObject()->activeSelf());
  pack->_itemViews[2]->ShowAccessoryPreview("_Item_NoSuchThing", "_Unit_Aria");
  EXPECT_EQ(preview->InvUnit(), stranger);
}

TEST_F(BundleStoreTest, AnExpiredSaleClosesItsPageAndGoesBackOncePerShowing) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Shop", cson);
  StepFrames(30);
  Open();
  ASSERT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/BundleStore");
  const size_t depth = CLobbyManager::History()->Urls.size();
  Store()->SelectedSale()->EndDate = CGameServer::ServerNow() - std::chrono::seconds(1);
  ASSERT_TRUE(StepUntil([&] { return CLobbyManager::History()->Urls.size() < depth; }));
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Shop");
  // The hidden page keeps checking its countdown, but does not walk further back.
  StepFrames(120);
  EXPECT_EQ(CLobbyManager::History()->Urls.size(), depth - 1);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Shop");
}

TEST_F(BundleStoreTest, TheDailySaleShowsTheSelectedGroupAndKeepsItAcrossARefresh) {
  Open();
  // The tab pressed: marked at once, its page made from its template.
  auto tab = Store()->Controller()->ViewData()[1];
  tab->OnSelectedPage();
  EXPECT_TRUE(tab->Selected);
  std::vector<bool> looks;
  for (const auto& item : Store()->_bundleSaleList->ScrollViewItems())
    if (auto* t = dynamic_cast<BundleSaleListItem*>(item.Get()); t && t->Data() && t->gameObject()->activeSelf())
      looks.push_back(t->Data()->Id == "bs_daily_01" ? t->Active() : !t->Active());
  EXPECT_EQ(looks, (std::vector<bool>{true, true, true})) << "the shown tabs follow the selection";
  ASSERT_TRUE(StepUntil([&] { return dynamic_cast<DailyBundleSale*>(Store()->PageOf("bs_daily_01")) && !Store()->SettingUp(); }));
  StepFrames(5);
  EXPECT_EQ(Store()->Controller()->ViewData().size(), 3u);
  auto* daily = dynamic_cast<DailyBundleSale*>(Store()->PageOf("bs_daily_01"));
  ASSERT_NE(daily, nullptr);
  auto shown = [&] {
    std::vector<std::string> ids;
    for (const auto& card : daily->_productItems)
      if (card->gameObject()->activeSelf() && card->Product()) ids.push_back(card->Product()->item->ProductId);
    return ids;
  };
  EXPECT_EQ(daily->SelectedGroupId(), std::optional<std::string>("g_materials"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"_Daily_Herbs", "_Sale_IronStock2"})) << "a group may name a product outside the sale's list";
  EXPECT_TRUE(daily->_groupButtons[0]->_selectedMarker->activeSelf());

  daily->_groupButtons[1]->Press();
  EXPECT_EQ(shown(), (std::vector<std::string>{"_Daily_Crystal", "_Sale_GoldPack"}));
  EXPECT_FALSE(daily->_groupButtons[0]->_selectedMarker->activeSelf());
  EXPECT_TRUE(daily->_groupButtons[1]->_selectedMarker->activeSelf());

  // A purchase refreshes the page; the group the player chose stays.
  const auto before = daily->_productItems[0]->Product();
  daily->_productItems[0]->Buy();
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* box = TopBox<CUI_CostBox>()) box->Yes->SimulateClickOnce();
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
      items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    return daily->_productItems[0]->Product() != before;
  }));
  EXPECT_EQ(daily->SelectedGroupId(), std::optional<std::string>("g_rare"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"_Daily_Crystal", "_Sale_GoldPack"}));

  // The game week turns: the store refreshes once, then the countdown starts again.
  StepFrames(40);
  const auto steady = daily->_productItems[0]->Product();
  const auto toNextWeek = std::chrono::duration_cast<std::chrono::milliseconds>(
      CGameServer::NextGameWeekAfter(CGameServer::ServerNow(), CGameServer::GetServerTimeZone()) - CGameServer::ServerNow());
  CGameServer::SetServerTimeOffset(CGameServer::ServerTimeOffset() + toNextWeek + std::chrono::seconds(1));
  ASSERT_TRUE(StepUntil([&] { return daily->_productItems[0]->Product() != steady; }));
  const auto refreshed = daily->_productItems[0]->Product();
  StepFrames(120);
  EXPECT_EQ(daily->_productItems[0]->Product(), refreshed) << "one refresh per boundary";
  // A whole week again: read within its first second the countdown still shows the week whole.
  const std::string restarted = daily->_countdown->text();
  EXPECT_TRUE(restarted.rfind("New deals in 6d 23:", 0) == 0 || restarted == "New deals in 7d 00:00:00") << restarted;
}

// Each sale page shows its sale's unit in full at the picture's own placement, faded in.
TEST_F(BundleStoreTest, EachSalePageShowsItsSalesUnitPictureAtThePicturesPlacement) {
  // The lobby scene's picture cache, through which the pages ask for their pictures.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  Open();
  struct Case {
    const char* saleId;
    const char* picture;
  } cases[] = {{"bs_simple_01", "full_Unit_Aria"}, {"bs_daily_01", "full_Unit_Lorn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saleId);
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(std::string("Lobby/BundleStore/") + c.saleId, cson);
    ASSERT_TRUE(StepUntil([&] { return Store()->PageOf(c.saleId) && !Store()->SettingUp(); }));
    BundleSalePageView* view = Store()->PageOf(c.saleId);
    engine::Image* image = nullptr;
    if (auto* simple = dynamic_cast<SimpleBundleSale*>(view)) image = simple->_unitImage.Get();
    if (auto* daily = dynamic_cast<DailyBundleSale*>(view)) image = daily->_unitImage.Get();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(StepUntil([&] { return image->sprite() && image->color().a >= 1.0f; }));
    EXPECT_EQ(image->sprite()->name, c.picture);
    EXPECT_EQ(image->transform()->localPosition(), engine::Vector3(0, -60, 0));
  }
  // A unit with no picture asset: one error, and the picture stays transparent.
  auto* daily = dynamic_cast<DailyBundleSale*>(Store()->PageOf("bs_daily_01"));
  ASSERT_NE(daily, nullptr);
  engine::LogCapture logs;
  daily->SetUnitSetSprite("_Unit_Nobody");
  StepFrames(30);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "unitData == null || unitData.UnitAsset == null"), 1u);
  EXPECT_EQ(daily->_unitImage->color().a, 0.0f);
}

// A picture asset that asks for its animated form: the still picture is hidden and the page's
// renderer draws the asset's rig, placed by the asset, into the texture its display shows.
TEST_F(BundleStoreTest, ThePictureOfASimpleSaleMayBeItsAnimatedRigDrawnIntoATexture) {
  // The picture comes from the scene's cache, not from an earlier load of the real one.
  CAssetLoader::CleanCache();
  auto* cache = engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  auto animated = std::make_shared<CSpriteAsset>();
  animated->name = "full_Unit_Aria";
  animated->useLive2DForFullImage = true;
  animated->live2DPrefabLoadID = "TowerCrown";
  animated->livePrefab2DTransformPosition = {1.0f, 2.0f, 3.0f};
  animated->livePrefab2DTransformScale = {2.0f, 2.0f, 2.0f};
  cache->setObject<CSpriteAsset>("full_Unit_Aria", animated);
  Open();
  SimpleBundleSale* page = Page();
  ASSERT_NE(page, nullptr);
  QvGenericRTRenderer* renderer = page->_live2DRenderer.Get();
  engine::RawImage* display = page->_live2DDisplayUI.Get();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(StepUntil([&] { return renderer->spawnedGO.Get() != nullptr; }));

  EXPECT_FALSE(page->_unitImage->enabled()) << "the still picture gives way";
  EXPECT_TRUE(renderer->enabled());
  EXPECT_TRUE(display->enabled());
  ASSERT_NE(renderer->renderTexture, nullptr);
  EXPECT_EQ(display->renderTexture(), renderer->renderTexture);
  EXPECT_EQ(renderer->renderCamera->targetTexture(), renderer->renderTexture);
  EXPECT_EQ(renderer->spawnedGO->name().rfind("TowerCrown", 0), 0u) << renderer->spawnedGO->name();
  EXPECT_EQ(renderer->spawnedGO->transform()->localPosition(), (engine::Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(renderer->spawnedGO->transform()->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));

  // A still picture afterwards takes the renderer and its display off again.
  animated->useLive2DForFullImage = false;
  page->SetUnitSetSprite("_Unit_Aria");
  ASSERT_TRUE(StepUntil([&] { return page->_unitImage->enabled(); }));
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(display->enabled());
  EXPECT_EQ(display->renderTexture(), nullptr);
}

// One page is made at a time: a tab pressed meanwhile is dropped. A template that does not load
// shows nothing and leaves the next press free to try again.
TEST_F(BundleStoreTest, APressWhileAPageIsMadeIsDroppedAndAMissingTemplateBlocksNoLaterPress) {
  Open();
  auto tabs = Store()->Controller()->ViewData();
  ASSERT_EQ(tabs.size(), 3u);
  tabs[1]->OnSelectedPage();
  tabs[2]->OnSelectedPage();
  EXPECT_TRUE(tabs[2]->Selected) << "the pressed tab shows as selected at once";
  ASSERT_TRUE(StepUntil([&] { return !Store()->SettingUp() && Store()->PageOf("bs_daily_01"); }));
  StepFrames(5);
  EXPECT_EQ(Store()->PageOf("bs_levelpass_01"), nullptr) << "the second template is never loaded";
  EXPECT_EQ(Store()->PageOf("bs_simple_01"), nullptr) << "the page shown before is gone";

  const std::string prefab = tabs[0]->Sale->prefabId;
  tabs[0]->Sale->prefabId = "BundleSale_NoSuchPage";
  engine::LogCapture logs;
  tabs[0]->OnSelectedPage();
  ASSERT_TRUE(StepUntil([&] { return logs.Contains("Failed to load page: BundleSale_NoSuchPage"); }));
  StepFrames(2);
  EXPECT_FALSE(Store()->SettingUp());
  EXPECT_EQ(Store()->PageOf("bs_simple_01"), nullptr);
  tabs[0]->Sale->prefabId = prefab;
  tabs[0]->OnSelectedPage();
  ASSERT_TRUE(StepUntil([&] { return !Store()->SettingUp() && Store()->PageOf("bs_simple_01"); }));
}

// A sale may point at the bare page: its tab shows the sale's name alone; hiding is immediate.
TEST_F(BundleStoreTest, ASaleOnTheBarePageShowsItsNameAlone) {
  Open();
  auto tab = Store()->Controller()->ViewData()[1];
  tab->Sale->prefabId = "BundleSale_Bare";
  tab->OnSelectedPage();
  ASSERT_TRUE(StepUntil([&] { return dynamic_cast<TestBundleSale2*>(Store()->PageOf("bs_daily_01")) && !Store()->SettingUp(); }));
  auto* bare = dynamic_cast<TestBundleSale2*>(Store()->PageOf("bs_daily_01"));
  StepFrames(30);
  engine::CanvasGroup* content = bare->_name->transform()->parent()->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(bare->_name->text(), "Weekly deals");
  EXPECT_EQ(content->alpha(), 1.0f);
  bare->Show(false, true);
  EXPECT_EQ(content->alpha(), 0.0f) << "hidden at once, whatever the animate flag";
}

TEST_F(BundleStoreTest, AnAddressNamingASaleSelectsItsTabAndShowsItsPage) {
  Open();
  ASSERT_EQ(Store()->SelectedSale()->id, "bs_simple_01");
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/BundleStore/bs_daily_01", cson);
  ASSERT_TRUE(StepUntil([&] { return dynamic_cast<DailyBundleSale*>(Store()->PageOf("bs_daily_01")) && !Store()->SettingUp(); }));
  EXPECT_EQ(Store()->SelectedSale()->id, "bs_daily_01");
  EXPECT_EQ(Store()->Controller()->SelectedSaleId(), std::optional<std::string>("bs_daily_01"));
  EXPECT_EQ(Store()->PageOf("bs_simple_01"), nullptr) << "the page shown before is destroyed";
}

}  // namespace bundlestoretest

#include "lobby/store/bundle/BundleStore_LevelPass.h"

namespace bundlestoretest {

TEST(BundleStoreLevelPass, AmountsShowWithThousandsAndAnAmountBelowOneShowsAThousand) {
  struct Case {
    int32_t amount;
    const char* text;
  } cases[] = {{50, "x50"}, {12500, "x12,500"}, {0, "x1000"}, {-3, "x1000"}};
  for (const auto& c : cases) EXPECT_EQ(BundleStore_LevelPassItem::AmountText(c.amount), c.text) << c.amount;
}

// The level pass page against the local server: before the pass, with the pass, and after a claim.
TEST_F(BundleStoreTest, TheLevelPassShowsItsRewardsByTheFlagAndClaimsTheNextOne) {
  auto levelPass = [&] {
    CBundleStoreView* store = Store();
    return store ? dynamic_cast<BundleStore_LevelPass*>(store->PageOf("bs_levelpass_01")) : nullptr;
  };
  auto open = [&] {
    auto cson = std::make_shared<CSON>();
    CUI_URL::Go("Lobby/BundleStore/bs_levelpass_01", cson);
    ASSERT_TRUE(StepUntil([&] { return Store() && !lobby->IsLoading("BundleStore") && levelPass() && !Store()->SettingUp(); }));
    StepFrames(35);
  };
  auto label = [&](size_t i) { return levelPass()->ButtonList.at(i)->LabelOn->text(); };
  open();
  BundleStore_LevelPass* page = levelPass();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->ButtonList.size(), 6u) << "the first reward copied once per further reward";
  EXPECT_TRUE(page->BuyPassButton->gameObject()->activeSelf());
  EXPECT_EQ(page->BuyPassText->text(), "\xC2\xA5" "30.00");
  EXPECT_EQ(page->ButtonList[0]->LevelRequireOn->text(), "Level 1");
  EXPECT_EQ(page->ButtonList[5]->magicbarAmountOn->text(), "x300");
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(label(i), "Buy the pass") << i;
    EXPECT_FALSE(page->ButtonList[i]->button->IsEnabled()) << i << ": nothing to claim without the pass";
  }
  // Each reward stands right of the one before.
  for (size_t i = 1; i < 6; ++i)
    EXPECT_GT(page->ButtonList[i]->transform()->localPosition().x, page->ButtonList[i - 1]->transform()->localPosition().x);

  // With the pass (its flag at 100) the first reward is within reach; the buy button is gone.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), BundleStore_LevelPass::kFlag, "flag", 100);
  });
  Run(CGlobalManager::GameServer()->User()->API_Fetch()->Request());
  CGlobalManager::IAPManager()->ResetInitFlag();
  std::shared_ptr<BundleSale> sale;
  for (const auto& s : Store()->Controller()->BundleSales())
    if (s->id == "bs_levelpass_01") sale = s;
  ASSERT_TRUE(sale);
  Run(Store()->Controller()->RefreshDataAndPage(sale));
  ASSERT_TRUE(StepUntil([&] { return !Store()->SettingUp(); }));
  StepFrames(20);
  page = levelPass();
  EXPECT_FALSE(page->BuyPassButton->gameObject()->activeSelf());
  EXPECT_EQ(page->BuyPassText->text(), "Pass owned");
  EXPECT_EQ(page->_index, 0);
  EXPECT_EQ(label(0), "Claim");
  EXPECT_TRUE(page->ButtonList[0]->LightOn->activeSelf());
  ASSERT_TRUE(page->ButtonList[0]->anim);
  EXPECT_TRUE(page->ButtonList[0]->anim->enabled()) << "a claimable reward plays its animation";
  EXPECT_TRUE(page->ButtonList[0]->button->IsEnabled());
  EXPECT_EQ(label(1), "Not yet") << "a later reward keeps the look its set-up gave";
  EXPECT_FALSE(page->ButtonList[1]->button->IsEnabled()) << "level 3 is not reached";

  // Claiming it brings its magic bars; it reads as claimed and the next one waits for level 3.
  const int32_t bars = CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarFree()->Quantity;
  page->ButtonList[0]->button->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] {
    if (CUI_CostBox* box = TopBox<CUI_CostBox>()) box->Yes->SimulateClickOnce();
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
      items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    BundleStore_LevelPass* p = levelPass();
    // The purchase's completion box is closed as a player would.
    if (CUI_MessageBox* done = TopBox<CUI_MessageBox>(); done && done->Ok) done->Ok->SimulateClickOnce();
    return p && p->_index == 1 && !Store()->SettingUp();
  }));
  StepFrames(20);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBarFree()->Quantity, bars + 50);
  EXPECT_EQ(label(0), "Claimed");
  EXPECT_FALSE(levelPass()->ButtonList[0]->anim->enabled()) << "a claimed reward stops its animation";
  EXPECT_EQ(label(1), "Not yet");
  EXPECT_TRUE(levelPass()->ButtonList[1]->Highlight->activeSelf());

  // Past the row's first half the next reward is brought into view: the row's drag under way is
  // stopped, and the row moves by its margins and spacing to show the middle reward.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), BundleStore_LevelPass::kFlag, "flag", 3);
  });
  Run(CGlobalManager::GameServer()->User()->API_Fetch()->Request());
  page = levelPass();
  ASSERT_TRUE(page->scrollRect) << "the row scrolls in its viewport";
  engine::PointerEventData drag;
  page->scrollRect->OnBeginDrag(drag);
  ASSERT_TRUE(page->scrollRect->isDragging());
  Run(Store()->Controller()->RefreshDataAndPage(sale));
  ASSERT_TRUE(StepUntil([&] { return !Store()->SettingUp(); }));
  StepFrames(20);
  page = levelPass();
  EXPECT_EQ(page->_index, 3) << "the flag's 104 is past the first half of six";
  EXPECT_FALSE(page->scrollRect->isDragging());
  auto* middle = dynamic_cast<engine::RectTransform*>(page->ButtonList[3]->transform());
  ASSERT_TRUE(middle);
  EXPECT_FLOAT_EQ(page->Content->anchoredPosition().x, -(middle->anchoredPosition().x - 20.0f - 20.0f - 20.0f * 2.0f));
}

}  // namespace bundlestoretest
