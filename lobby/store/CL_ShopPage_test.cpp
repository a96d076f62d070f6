// The shop hub against the local server and the sample content: its three buttons in order with
// their texts, and the main store reached through the hub, by its button or by the hub's address,
// with the hub's own entry left out of the history so that going back returns to the hub; and
// the publisher's pay screen, which leaves only the shops among the lobby's cached pages.
#include "lobby/store/CL_ShopPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/CL_StorePage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_ContentBox.h"
#include "lobby/store/CL_StorePage_AccumulationItem.h"
#include "lobby/store/CPurchaseManager.h"
#include "publish/kits/NativeBridge.h"
#include "server/PublisherSdkStandIn.h"
#include "player/PlayerServerTestSupport.h"
#include "core/device/CPlayerSetting.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/IUI_Button.h"

namespace shophubtest {

class ShopHubTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {"Lobby_ShopPage", "Lobby_StorePage", "Lobby_MissionPage"}) lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    ASSERT_FALSE(LogIn(account).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  static void Go(const std::string& url, std::shared_ptr<CSON> cson = nullptr) {
    if (!cson) cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go(url, cson);
  }
  CL_ShopPage* Hub() const { return dynamic_cast<CL_ShopPage*>(lobby->getPage("Shop")); }
  CL_StorePage* Store() const { return dynamic_cast<CL_StorePage*>(lobby->getPage("Store")); }
  bool HubShown() const {
    CL_ShopPage* hub = Hub();
    return hub && !lobby->IsLoading("Shop") && hub->gameObject()->activeInHierarchy() && hub->SubPageList &&
           hub->SubPageList->gameObject()->activeInHierarchy();
  }
  bool StoreShown() const {
    CL_StorePage* store = Store();
    return store && !lobby->IsLoading("Store") && store->gameObject()->activeInHierarchy() && store->StoreContents &&
           store->StoreContents->activeInHierarchy();
  }
  static std::vector<std::string> HistoryUrls() {
    std::vector<std::string> urls;
    for (const auto& u : CLobbyManager::History()->Urls) urls.push_back(u.url);
    return urls;
  }
  IUI_Button* ButtonAt(size_t i) const { return Hub()->SubPageList->ButtonList.at(i)->Button.Get(); }

  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
};

TEST_F(ShopHubTest, TheHubListsTheStoreTheCostumeStoreAndTheExchangeUnderTheStoresTitle) {
  Go("Lobby/Shop");
  ASSERT_TRUE(StepUntil([&] { return HubShown(); }));
  StepFrames(30);
  CL_SubPageList* list = Hub()->SubPageList.Get();
  ASSERT_EQ(list->ButtonList.size(), 3u);
  const char* labels[] = {"Store", "Costumes", "Exchange"};
  for (size_t i = 0; i < 3; ++i) {
    CL_SubPageList_SubPageButton* button = list->ButtonList[i].Get();
    ASSERT_TRUE(button && button->buttonNameOn) << i;
    EXPECT_TRUE(button->gameObject()->activeInHierarchy()) << i;
    EXPECT_EQ(button->buttonNameOn->text(), labels[i]) << i;
    EXPECT_FALSE(button->IsLocked()) << i;
  }
  EXPECT_EQ(lobby->TopMenu->Title->text(), "Store");
  EXPECT_TRUE(Hub()->Block->activeSelf());
}

// Both roads to the store: the hub's store button, and the hub's address with a store tab.
TEST_F(ShopHubTest, TheStoreOpensThroughTheHubAndGoingBackReturnsToTheHub) {
  struct Case {
    const char* what;
    bool byButton;
    int32_t menuIndex;  // -1: none given
  } cases[] = {{"the store button", true, -1}, {"the address with the item tab", false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Go("Lobby");
    Go("Lobby/Shop");
    ASSERT_TRUE(StepUntil([&] { return HubShown(); }));
    StepFrames(30);
    if (c.byButton) {
      ButtonAt(0)->SimulateClickOnce();
    } else {
      auto cson = std::make_shared<CSON>();
      cson->SetInt("MenuIndex", c.menuIndex);
      Go("Lobby/Shop/Store", cson);
    }
    ASSERT_TRUE(StepUntil([&] { return StoreShown(); }));
    const CUI_URL::URL current = CLobbyManager::History()->CurrentUrl();
    EXPECT_EQ(current.url, "Lobby/Store");
    ASSERT_TRUE(current.cson);
    EXPECT_TRUE(current.cson->GetBoolean("Animated", false));
    const auto urls = HistoryUrls();
    ASSERT_GE(urls.size(), 2u);
    EXPECT_EQ(urls[urls.size() - 2], "Lobby/Shop");
    for (const auto& u : urls) EXPECT_NE(u, "Lobby/Shop/Store");
    if (c.menuIndex >= 0) {
      ASSERT_TRUE(StepUntil([&] { return Store()->StoreMenu && Store()->StoreMenu->GetCurrentIndex() == c.menuIndex; }));
    }
    EXPECT_FALSE(Hub()->gameObject()->activeInHierarchy() && Hub()->SubPageList->gameObject()->activeInHierarchy());

    lobby->UrlBack();
    ASSERT_TRUE(StepUntil([&] { return HubShown(); }));
    EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Shop");
  }
}

// The SDK's pay screen may need the memory the cached pages hold: opening it drops every cached
// page but the hub and the store, and the purchase still goes through.
TEST_F(ShopHubTest, ThePayScreenDropsEveryCachedPageButTheShops) {
  auto sdk = std::make_shared<server::PublisherSdkStandIn>(Data().path() + "/publisher", nullptr);
  sdk->SetPayment([this](const std::string& orderId) { return srv_.PayOrder(orderId); });
  NativeBridge::SetChannel(sdk);
  Go("Lobby/Mission");
  ASSERT_TRUE(StepUntil([&] { return lobby->getPage("Mission") && !lobby->IsLoading("Mission"); }));
  Go("Lobby/Shop");
  ASSERT_TRUE(StepUntil([&] { return HubShown(); }));
  Go("Lobby/Shop/Store");
  ASSERT_TRUE(StepUntil([&] { return StoreShown(); }));
  ASSERT_NE(lobby->getPage("Mission"), nullptr);

  CPurchaseManager* store = CGlobalManager::IAPManager();
  auto product = store->GetProductInfo("_IAP_MagicBar_60");
  ASSERT_TRUE(product);
  bool ok = false, done = false;
  std::string err;
  Run(store->Purchase(
      product, 1, [&](std::vector<CPurchaseManager::CPurchasedItem>) { ok = done = true; },
      [&](std::string e) {
        done = true;
        err = std::move(e);
      }));
  NativeBridge::SetChannel(nullptr);
  ASSERT_TRUE(done);
  EXPECT_TRUE(ok) << err;
  EXPECT_EQ(sdk->ParamsOf("sdkPay").size(), 1u);
  EXPECT_EQ(lobby->getPage("Mission"), nullptr) << "the mission page was dropped from the cache";
  EXPECT_NE(lobby->getPage("Shop"), nullptr);
  EXPECT_NE(lobby->getPage("Store"), nullptr);
}

// The accumulation tab's rows show the item they count beside the bar: the sample's reward
// counts magic bars.
TEST_F(ShopHubTest, AnAccumulationRowShowsTheIconOfTheItemItCounts) {
  auto cson = std::make_shared<CSON>();
  cson->SetInt("MenuIndex", 5);
  Go("Lobby/Shop/Store", cson);
  ASSERT_TRUE(StepUntil([&] { return StoreShown(); }));
  CL_StorePage_AccumulationItem* row = nullptr;
  ASSERT_TRUE(StepUntil([&] { return Store()->AccumulationList && (row = Store()->AccumulationList->TryGetViewItem(0)) != nullptr; }));
  StepFrames(5);
  ASSERT_TRUE(row->itemIcon) << "the template wires the counted item's icon";
  EXPECT_EQ(row->currentMode, CL_StorePage_AccumulationItem::AccumulationMode::MagicBar);
  EXPECT_EQ(row->ItemIconSprite(), "_Item_Bar_MagicAny");
  EXPECT_TRUE(row->RebuildRect()) << "the title's and the missing amount's widths follow their texts";
}

// The store's legal notices open their content boxes, which close on their exit button; the page
// fades with its transition; a rebuild puts the shown list back where the player left it.
TEST_F(ShopHubTest, TheStoresNoticesOpenTheirBoxesAndARebuildKeepsTheListsPlace) {
  Go("Lobby/Shop/Store");
  ASSERT_TRUE(StepUntil([&] { return StoreShown() && !Store()->SetUpRunning() && Store()->SetUpCount() > 0; }));
  CL_StorePage* store = Store();
  ASSERT_TRUE(store->jpLawDescription);
  EXPECT_FALSE(store->jpLawDescription->activeSelf()) << "only the Japanese publisher's edition shows them";
  struct Case {
    IUI_Button* button;
    const char* title;
  } cases[] = {{store->jpLawSpecified.Get(), "Specified Commercial Transactions Act"}, {store->jpLawBasedFund.Get(), "Payment Services Act"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.title;
    c.button->SimulateClickOnce();
    CUI_ContentBox* box = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
      return overlay && (box = dynamic_cast<CUI_ContentBox*>(overlay->GetLastItem())) != nullptr;
    })) << c.title;
    EXPECT_EQ(box->Title->text(), c.title);
    EXPECT_FALSE(box->Content->text().empty()) << c.title;
    ASSERT_TRUE(box->Exit);
    StepFrames(2);  // the box hears its buttons once it has started
    box->Exit->SimulateClickOnce();
    ASSERT_TRUE(StepUntil([&] {
      CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
      return !overlay || !dynamic_cast<CUI_ContentBox*>(overlay->GetLastItem());
    })) << c.title << ": the box closes on its exit";
  }

  ASSERT_TRUE(store->Transition) << "the page fades with its own transition";
  auto* group = store->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_TRUE(StepUntil([&] { return group->alpha() >= 1.0f; })) << "an animated opening fades the page in";

  // The shown list, moved by the player, stands where it stood once the rebuild has settled.
  engine::ScrollRect* scroll = nullptr;
  for (engine::ScrollRect* s : store->StoreContents->GetComponentsInChildren<engine::ScrollRect>(false))
    if (s && s->content()) {
      scroll = s;
      break;
    }
  ASSERT_NE(scroll, nullptr);
  const engine::Vector2 moved = scroll->content()->anchoredPosition() + engine::Vector2(0.0f, 120.0f);
  scroll->content()->anchoredPosition(moved);
  // A glide under way when the rebuild starts is stopped, and the list glides again once put back.
  scroll->velocity({0.0f, 3000.0f});
  const int32_t before = store->SetUpCount();
  store->StartCoroutine(store->SetUp());
  EXPECT_FALSE(scroll->inertia()) << "no glide while the lists are rebuilt";
  ASSERT_TRUE(StepUntil([&] { return store->SetUpCount() > before; }));
  EXPECT_EQ(store->RememberedScroll(), scroll);
  StepFrames(40);
  EXPECT_FLOAT_EQ(scroll->content()->anchoredPosition().y, moved.y) << "put back half a second after the rebuild";
  EXPECT_TRUE(scroll->inertia());
  EXPECT_EQ(scroll->velocity().y, 0.0f);
}

}  // namespace shophubtest
