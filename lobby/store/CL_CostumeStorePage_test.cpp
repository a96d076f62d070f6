// The costume store on the real road (the hub's sub-page "CostumeStore" against the local server
// and the sample content): each kind's tab lists its costumes with their names, icons and tags in
// catalogue order; a costume the player holds is listed as bought; a product without its display
// record is listed without icons.
#include "lobby/store/CL_CostumeStorePage.h"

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
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/store/CL_ShopPage.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "services/CPlayerSetting.h"
#include "ui/widgets/IUI_Button.h"

namespace costumestoretest {

TEST(CostumeItemData, ThePriceAndTheDisplayRecordComeFromTheProduct) {
  auto info = std::make_shared<CPurchaseManager::ProductInfo>();
  info->ProductId = "_Skin_Test";
  info->Category = "Skin3DOnly";
  info->ProductType = "Regular";
  info->_Price = {{CPurchaseManager::PriceItem{"_Item_Bar_MagicAny", "item", 200, ""}}};
  CL_CostumeStore_CostumeItemData plain(info);
  EXPECT_EQ(plain.priceAmount, std::optional<std::string>("200"));
  EXPECT_EQ(plain.priceItemId, std::optional<std::string>("_Item_Bar_MagicAny"));
  EXPECT_FALSE(plain.costumeStoreDisplayData) << "no display record: listed without icons";
  EXPECT_TRUE(plain.isAvailable);

  info->Param = CSON::FromJSON(R"({"costumeStoreDisplay": {"unitId": "_Unit_Cael", "skin2D": "", "skin3D": "_Skin3D_Cael_Night"}})");
  info->_Price = {{CPurchaseManager::PriceItem{"", "iap", 1200, "_Skin_Unlisted"}}};
  CL_CostumeStore_CostumeItemData store(info);
  ASSERT_TRUE(store.costumeStoreDisplayData);
  EXPECT_EQ(store.costumeStoreDisplayData->unitId, "_Unit_Cael");
  EXPECT_EQ(store.costumeStoreDisplayData->skin3D, "_Skin3D_Cael_Night");
  EXPECT_FALSE(store.priceAmount) << "a store item the platform does not list has no price";
  EXPECT_FALSE(store.priceItemId);
  EXPECT_THROW(CL_CostumeStore_CostumeItemData(nullptr), std::invalid_argument);
}

class CostumeStoreTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    for (const char* id : {"Lobby_ShopPage", CL_ShopPage::kCostumeStoreTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    CPlayerSetting::Language("en");
    static int runs = 0;
    const std::string account =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    playerId_ = LogIn(account);
    ASSERT_FALSE(playerId_.empty());
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Skin2D_Bram_Knight", "item", 1);
    });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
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
  CL_CostumeStorePage* Page() const {
    CL_ShopPage* hub = dynamic_cast<CL_ShopPage*>(lobby->getPage("Shop"));
    return hub ? dynamic_cast<CL_CostumeStorePage*>(hub->GetSubPageByUrl("CostumeStore")) : nullptr;
  }
  // Name, bought, 2D tag, 3D tag, 2D icon shown, per listed entry.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    for (const auto& item : Page()->_costumeListView->ScrollViewItems())
      if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get()); e && e->gameObject()->activeInHierarchy() && e->Data())
        rows.push_back(e->nameText->text() + (e->boughtTag->activeSelf() ? " bought" : "") + (e->tag2D->activeSelf() ? " 2D" : "") +
                       (e->tag3D->activeSelf() ? " 3D" : "") + (e->itemIcon2D->gameObject()->activeSelf() ? " icon2D" : ""));
    return rows;
  }

  engine::TempDir resources_;
  std::string playerId_;
  CLobbyManager* lobby = nullptr;
};

TEST_F(CostumeStoreTest, EachKindsTabListsItsCostumesWithTheirTagsAndTheHeldOneAsBought) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Shop/CostumeStore", cson);
  ASSERT_TRUE(StepUntil([&] { return Page() && Page()->CurrentList() && Page()->Frame->activeInHierarchy(); }));
  StepFrames(10);
  EXPECT_EQ(lobby->TopMenu->Title->text(), "Costumes");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Aria: Summer Breeze 2D 3D icon2D", "Bram: Iron Knight bought 2D 3D icon2D"}));
  Page()->_tab->Tabs[1]->OffStateButton->SimulateClickOnce();
  StepFrames(3);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Cael: Night Watch 3D", "Dara: Festival 3D"}));
  // A 3D-only costume's icon sits at its own anchor.
  for (const auto& item : Page()->_costumeListView->ScrollViewItems())
    if (auto* e = dynamic_cast<CL_CostumeStore_CostumeItem*>(item.Get()); e && e->gameObject()->activeInHierarchy() && e->Data())
      EXPECT_EQ(e->itemIcon3D->transform()->position(), e->skin3DOnlyTrs->position());
}

}  // namespace costumestoretest
