// The unit catalogue of the field guide in a lobby shell built as the lobby scene builds it, from
// the sample content's templates, for a new player of the local game server (Aria, Bram and Cael
// owned; the sample lists eleven units and leaves Lorn out).
#include "lobby/units/CL_UnitIndexPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"

namespace {

// Gives each test its own resource folder, a logged-in player and a lobby that has finished
// building. The resource root and cache are static, so SetUp points them at the folder before
// anything is loaded and TearDown puts them back.
class UnitIndexPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_WarehousePage", "_LobbyPrefab_UnitSelect", CWeaponSelectPage_WeaponFilter::kTemplateId}) lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The running test's name serves as the login name, so tests of this fixture with different
    // names log in as different players.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    Run(lobby_testing::LoadSampleTexts());
    manager = CLobbySceneBuilder::Build();
    // Build hands back a manager that may not be ready yet, so frames are stepped until it is.
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
  }
  void TearDown() override {
    // The texts loaded in SetUp are cached statically and would otherwise carry over into the next
    // test.
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(UnitIndexPageTest, TheCatalogueListsCollectableUnitsAndOpensOnlyOwnedOnesInShownOrder) {
  CUI_URL::Go("Lobby/Warehouse/FieldGuide/UnitIndex", nullptr);
  // The page fills through a coroutine with waits in it, so the test waits for a filled list and
  // not for a fixed number of frames.
  ASSERT_TRUE(StepUntil([] { return CUnitSelectPage::Instance() && !CUnitSelectPage::Instance()->CombinedList().empty(); }));
  StepFrames(3);
  CUnitSelectPage* select = CUnitSelectPage::Instance();
  const auto& listed = select->CombinedList();
  EXPECT_EQ(listed.size(), 11u);
  std::vector<std::string> owned;
  for (const auto& d : listed) {
    EXPECT_NE(d->UnitId(), "_Unit_Lorn") << "a row without InvUnit is never listed";
    if (d->HasUnitInvData()) owned.push_back(d->UnitId());
  }
  // Only which units are owned matters here, so a sorted copy is compared and the list's sort
  // order may change freely.
  std::vector<std::string> sorted = owned;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"}));

  auto pages = engine::GameObject::FindObjectsOfType<CL_UnitIndexPage>(true);
  // The assertion stops the test before pages.front() could be used on an empty result.
  ASSERT_EQ(pages.size(), 1u);
  // A unit the player does not own opens nothing.
  pages.front()->OnUnitPicked(CDatabase::Unit().GetUnitDataWithLevel("_Unit_Dara", nullptr));
  pages.front()->OnUnitPicked(nullptr);
  StepFrames(3);
  // One check covers both picks above: had either the unowned unit or the null one navigated, the
  // current address would have changed.
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Warehouse/FieldGuide/UnitIndex");

  // An owned one opens the detail address with the owned ids in the order shown.
  std::vector<std::string> shownOwned;
  // The expected ids come from the same UnitIdList that OnUnitPicked reads, filtered by ownership,
  // so the check follows the shown order whatever the sort is.
  for (const auto& id : select->UnitIdList())
    if (std::find(owned.begin(), owned.end(), id) != owned.end()) shownOwned.push_back(id);
  // OnUnitPicked uses only the id of the data it is given and looks ownership up in the inventory,
  // so plain table data can stand for a tapped card.
  pages.front()->OnUnitPicked(CDatabase::Unit().GetUnitDataWithLevel("_Unit_Bram", nullptr));
  StepFrames(3);
  const auto& url = History().CurrentUrl();
  EXPECT_EQ(url.url, CL_UnitIndexPage::kDetailUrl);
  ASSERT_TRUE(url.cson);
  EXPECT_EQ(url.cson->GetString("UnitId", ""), "_Unit_Bram");
  std::vector<std::string> ids;
  auto list = url.cson->GetArray("UnitIdList");
  for (const auto& e : list->Elements())
    if (e) ids.push_back(e->String().value_or(""));
  // An element without a string was read as an empty id, which no shown unit has, so it would fail
  // this comparison.
  EXPECT_EQ(ids, shownOwned);
}

}  // namespace
