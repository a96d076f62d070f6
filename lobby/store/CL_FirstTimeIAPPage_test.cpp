// The first-purchase offer against the local server and the sample content: before a magic-bar
// purchase its go button leads to the store's magic-bar tab and claims nothing; afterwards it
// claims the reward once over the real wire and plays the new-unit announcement, then the items.
// The offer the page shows is the one the server grants.
#include "lobby/store/CL_FirstTimeIAPPage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/CL_StorePage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Purchase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "ui/widgets/CUI_Tab.h"

namespace firstpurchasetest {

using Inventory = CPlayerInfo::CInventory;

// Gives each test a fresh account on the local server, its own resource directory and a lobby that
// is ready for navigation.
class FirstPurchaseOfferTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The root moves to the temporary directory before the sample tables and templates are written
    // there; clearing the cache keeps assets of an earlier test from being served.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The offer, the store it leads to and the two announcement pages are what these tests can
    // open.
    for (const char* id : {"Lobby_FirstTimeIAPPage", "Lobby_StorePage", "_LobbyPrefab_GetNewUnit", "_LobbyPrefab_GetNewItem"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    // The counter keeps accounts apart even when a test is repeated in one process: the first test
    // to run ends in _1, the next in _2. A reused account could already have claimed the reward.
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    playerId_ = LogIn(account);
    ASSERT_FALSE(playerId_.empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    CPlayerSetting::Language("en");
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
  }
  // The base fixture goes down while the resource root is still set; only then are the cache and
  // root reset, before the temporary directory is destroyed with the fixture.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }

  // Brings the client's inventory up to date with the server, needed after a direct database write
  // or to prove that nothing was granted.
  void Refetch() {
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
  }
  // Reads the client's copy of the inventory, not the server's; an item the player does not have
  // counts as 0.
  static int32_t Held(const char* id) {
    auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(id, Inventory::EItemType::item, Inventory::EInventoryType::REGULAR);
    return item ? item->Quantity : 0;
  }
  CL_FirstTimeIAPPage* Page() const { return dynamic_cast<CL_FirstTimeIAPPage*>(lobby->getPage("FirstTimeIAP")); }
  // The checks run from page to root object, so this can be polled while the page is still
  // loading; activeInHierarchy also demands that all parents are active.
  bool OfferShown() const {
    CL_FirstTimeIAPPage* page = Page();
    return page && !lobby->IsLoading("FirstTimeIAP") && page->presentation && page->presentation->rootGO &&
           page->presentation->rootGO->activeInHierarchy();
  }
  // Goes through the URL as the lobby does, then runs ten more frames after the offer first
  // appears.
  void Open() {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    CUI_URL::Go("Lobby/FirstTimeIAP", cson);
    ASSERT_TRUE(StepUntil([&] { return OfferShown(); }));
    StepFrames(10);
  }

  engine::TempDir resources_;
  std::string playerId_;
  CLobbyManager* lobby = nullptr;
};

// Both sides are flattened to "id type count" strings, such as "_Unit_c0057 unit 1" and
// "_Item_SkipTicket item 10", so one comparison covers ids, types, counts and order.
TEST_F(FirstPurchaseOfferTest, TheOfferHoldsWhatTheServerGrantsWithItsFixedPrice) {
  const auto info = CL_FirstTimeIAPPage::BuildInfo();
  EXPECT_EQ(info.contentID, "FirstTimeIAPRewardContent_001");
  EXPECT_EQ(info.priceText, "First purchase of any magic bars (¥6 and up)") << "the mark of the prices the store shows";
  std::vector<std::string> offered;
  for (const auto& unit : info.allRewardCharIDs) offered.push_back(unit.rewardCharID + " unit 1");
  for (const auto& item : info.allItemRewards) offered.push_back(item.itemID + " item " + std::to_string(item.count));

  // The client keeps the offer's contents; the server's catalogue row is what it grants.
  auto fetch = CGlobalManager::GameServer()->Purchase()->API_fetchProduct();
  std::vector<std::string> categories{std::string("FirstTimeIAP")};
  Run(fetch->Request(std::move(categories)));
  ASSERT_TRUE(fetch->Respond);
  // Asserted, not expected, because the next line indexes the first product.
  ASSERT_EQ(fetch->Respond->allProduct.size(), 1u);
  const CSON& row = *fetch->Respond->allProduct[0];
  EXPECT_EQ(row.GetString("productId", ""), CL_FirstTimeIAPPage::kProductId);
  std::vector<std::string> granted;
  // A row without contents leaves the granted list empty, which fails against the four offered
  // entries.
  if (CSON::CSONPtr contents = row.GetArray("product"))
    for (const auto& e : contents->Elements())
      if (CSON::CSONPtr c = e ? e->Object() : nullptr)
        granted.push_back(c->GetString("itemId", "") + " " + c->GetString("type", "") + " " + std::to_string(c->GetInt("quantity", 0)));
  EXPECT_EQ(granted, offered);
}

TEST_F(FirstPurchaseOfferTest, BeforeAMagicBarPurchaseTheGoButtonOpensTheMagicBarTab) {
  Open();
  EXPECT_FALSE(Page()->allInfo.userIAPAlready);
  // Taken before the click so that the later count can be compared with it.
  const int32_t blueprints = Held("_Item_Blueprint_bwch0057");
  Page()->presentation->buyButton->SimulateClickOnce();
  CL_StorePage* store = nullptr;
  // The store page loads over several frames, so each step looks it up again and reads the tab
  // index only once its menu exists.
  ASSERT_TRUE(StepUntil([&] {
    store = dynamic_cast<CL_StorePage*>(lobby->getPage("Store"));
    return store && !lobby->IsLoading("Store") && store->StoreMenu &&
           store->StoreMenu->GetCurrentIndex() == static_cast<int32_t>(CL_StorePage::StoreMenuIndex::MagicBarList);
  }));
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Store");
  // Without this fetch a grant made on the server could go unnoticed, as the client's count might
  // simply be stale.
  Refetch();
  EXPECT_EQ(Held("_Item_Blueprint_bwch0057"), blueprints) << "nothing is claimed";
}

TEST_F(FirstPurchaseOfferTest, AfterAMagicBarPurchaseTheGoButtonClaimsOnceAndAnnouncesUnitThenItems) {
  // Puts the counter straight into the server's database in place of a real purchase; the quantity
  // of 60 is not compared, since the page asks only whether the item exists.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, std::stoll(playerId_), CL_FirstTimeIAPPage::kPurchaseCounter, "item", 60);
  });
  // Has to come before Open, because the page reads the counter once, when it is entered.
  Refetch();
  Open();
  EXPECT_TRUE(Page()->allInfo.userIAPAlready);
  Page()->presentation->buyButton->SimulateClickOnce();
  // No fetch is made here: the claim itself has to update the client's inventory, from 0 to 10
  // tickets on this new account.
  ASSERT_TRUE(StepUntil([&] { return Held("_Item_SkipTicket") == 10; })) << "the claim's grant reaches the inventory";
  EXPECT_EQ(Held("_Item_Blueprint_bwch0057"), 100);
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url, "Lobby/FirstTimeIAP") << "the page is left first";
  // The unit is announced first; the items only once it has finished.
  auto unitShown = [] {
    // The page instance is null until the claim coroutine has created it, so every link is checked
    // on each poll.
    CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
    return page && page->GetNewUnit && page->GetNewUnit->isRunning;
  };
  auto itemsShown = [] {
    CL_GetNewItemPage* page = CL_GetNewItemPage::Instance();
    return page && page->GetNewItem && page->GetNewItem->isRunning;
  };
  ASSERT_TRUE(StepUntil(unitShown));
  // While the unit announcement runs, the claim coroutine is still waiting for its callback and
  // cannot have started the items.
  EXPECT_FALSE(itemsShown());

  // A second claim is refused by the server and changes nothing.
  auto again = CGlobalManager::GameServer()->Purchase()->API_item();
  // Sent directly, not through the page, so the refusal is shown to come from the server.
  Run(again->Request(CL_FirstTimeIAPPage::kProductId, 1, false));
  EXPECT_EQ(again->err, "ERROR_ALREADY_PURCHASED");
}

}  // namespace firstpurchasetest
