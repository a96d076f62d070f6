// The accessory page in a lobby shell built as the lobby scene builds it, made from the sample
// content's template, against the local game server. A new player's units: u1 (Aria) wears the
// cape and the ring, u2 (Bram) the feather; the player also holds a second cape and a halo that
// only Cael may wear.
#include "lobby/weapons/accessories/CL_AccessoryPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/weapons/accessories/AccessoryData.h"
#include "lobby/weapons/accessories/AccessoryDataCache.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "services/CLocalizationManager.h"
#include "services/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class AccessoryPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_Accessory"}) lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    CPlayerSetting::Language("en");
    Run(lobby_testing::LoadSampleTexts());
    AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
    ASSERT_TRUE(catalogue);
    Run(catalogue->Init(true));
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  CL_AccessoryPage* Open(const std::string& invId) {
    auto cson = std::make_shared<CSON>();
    cson->SetString("InvId", invId);
    CUI_URL::Go("Lobby/Team/Accessory", cson);
    CL_AccessoryPage* page = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      auto pages = engine::GameObject::FindObjectsOfType<CL_AccessoryPage>(true);
      page = pages.empty() ? nullptr : pages.front();
      // The page is made and set up before it is navigated to the unit.
      return page && page->gameObject()->activeInHierarchy() && page->InvUnit() && !manager->IsAnyPageLoading() &&
             !Loading();
    }));
    StepFrames(3);
    return page;
  }
  // The entries the grid shows, by accessory id.
  std::map<std::string, CL_AccessoryPage_Item*> Entries(CL_AccessoryPage* page) {
    std::map<std::string, CL_AccessoryPage_Item*> out;
    CL_AccessoryPage_ItemList* grid = page->_itemList.Get();
    for (size_t i = 0; grid && i < page->FilteredModels().size(); ++i)
      if (CL_AccessoryPage_Item* item = grid->TryGetViewItem(static_cast<int32_t>(i)); item && item->Data())
        out[item->Data()->AccessoryData->Id] = item;
    return out;
  }
  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o.Get()->activeSelf(); }
  size_t Requests() {
    size_t n = 0;
    for (auto& r : srv_.Requests()) n += r.path == "UserUnitInventory/API_SetAccessories";
    return n;
  }
  std::vector<std::string> Worn(const std::string& invId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId)->AccessoryIds;
  }
  // Steps until the change has come back: the condition holds and no loading box is left.
  void Settle(const std::function<bool()>& done) {
    EXPECT_TRUE(StepUntil([&] { return done() && !Loading(); }));
    StepFrames(2);
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(AccessoryPageTest, TheListShowsHeldAccessoriesWithWornMarksAndGreysWhatTheUnitMayNotWear) {
  CL_AccessoryPage* page = Open("u1");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->FilteredModels().size(), 4u);
  auto entries = Entries(page);
  ASSERT_EQ(entries.size(), 4u);
  const struct {
    const char* id;
    bool worn, grey;
  } rows[] = {
      {"_Item_Acc_Cape", true, false},
      {"_Item_Ring_Ruby", true, false},
      {"_Item_Acc_Feather", false, false},
      {"_Item_Acc_Halo", false, true},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(entries.count(r.id)) << r.id;
    EXPECT_EQ(Active(entries[r.id]->_equippedMarker), r.worn) << r.id;
    EXPECT_EQ(Active(entries[r.id]->_grey), r.grey) << r.id;
  }
  EXPECT_EQ(entries["_Item_Acc_Cape"]->_equippedLabel.Get()->text(), "Back");

  // Only head pieces.
  page->SetFilter({"Head"});
  EXPECT_EQ(page->FilteredModels().size(), 2u);
  page->SetFilter({"UnitFrame"});
  EXPECT_TRUE(page->FilteredModels().empty());
  EXPECT_TRUE(Active(page->_emptyMarker));
}

TEST_F(AccessoryPageTest, PressingTakesOffPutsOnOrRefusesAndTheListFollowsTheReply) {
  CL_AccessoryPage* page = Open("u1");
  ASSERT_NE(page, nullptr);
  // The halo is Cael's only: a box says so and nothing is sent.
  Entries(page)["_Item_Acc_Halo"]->Press();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  Settle([&] { return !ui->OpenBoxes().empty(); });
  EXPECT_EQ(Requests(), 0u);
  ASSERT_FALSE(ui->OpenBoxes().empty());
  EXPECT_EQ(ui->OpenBoxes().back()->MessageText(), "This unit cannot wear this accessory.");
  ui->OpenBoxes().back()->Dismiss();
  StepFrames(2);

  // The worn cape comes off.
  Entries(page)["_Item_Acc_Cape"]->Press();
  Settle([&] { return Worn("u1").size() == 1; });
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(Worn("u1"), std::vector<std::string>{"_Item_Ring_Ruby"});
  EXPECT_FALSE(Active(Entries(page)["_Item_Acc_Cape"]->_equippedMarker));

  // The one feather is Bram's: the server refuses, Aria keeps her list and the box tells why.
  Entries(page)["_Item_Acc_Feather"]->Press();
  Settle([&] { return !ui->OpenBoxes().empty(); });
  EXPECT_EQ(Requests(), 2u);
  EXPECT_EQ(Worn("u1"), std::vector<std::string>{"_Item_Ring_Ruby"});
  EXPECT_FALSE(Active(Entries(page)["_Item_Acc_Feather"]->_equippedMarker));
  ASSERT_FALSE(ui->OpenBoxes().empty());
  EXPECT_NE(ui->OpenBoxes().back()->MessageText().find("cannot wear"), std::string::npos);
}

}  // namespace
