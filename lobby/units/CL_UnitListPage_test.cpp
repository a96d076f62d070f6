// The team hub's unit list in a lobby shell built as the lobby scene builds it, from the sample
// content's templates, for a new player of the local game server (three units).
#include "lobby/units/CL_UnitListPage.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// Every test gets its own resource folder, a logged-in player and a finished lobby. The order
// counts: templates and tables are on disk before the server fixture and the lobby start, and the
// texts are loaded before the scene is built.
class UnitListPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // Root and cache are static state shared by the whole process, so both are reset here and
    // again in TearDown; otherwise one test could read templates cached by another.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_UnitList", "_LobbyPrefab_UnitSelect"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The running test's name serves as the login name. An empty result ends the set-up here,
    // before a lobby is built without a player.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    Run(lobby_testing::LoadSampleTexts());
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
  static CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  // Waits until the page and the shared unit select are both active, three units are listed and
  // nothing is loading. The failure is only an EXPECT, so after a timeout the caller still gets
  // the last page found, or null, and has to check it.
  CL_UnitListPage* Listed() {
    CL_UnitListPage* page = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      auto pages = engine::GameObject::FindObjectsOfType<CL_UnitListPage>(true);
      page = pages.empty() ? nullptr : pages.front();
      CUnitSelectPage* select = CUnitSelectPage::Instance();
      return page && page->gameObject()->activeInHierarchy() && select && select->gameObject()->activeInHierarchy() &&
             select->CombinedList().size() == 3 && !manager->IsAnyPageLoading() && !Loading();
    }));
    StepFrames(3);
    return page;
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(UnitListPageTest, APickOpensTheDetailAddressAndBackReturnsToTheListOnItsPage) {
  CUI_URL::Go("Lobby/Team/UnitList", nullptr);
  CL_UnitListPage* page = Listed();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/UnitList");
  page->OnPageChanged(2);
  ASSERT_TRUE(History().CurrentUrl().cson);
  EXPECT_EQ(History().CurrentUrl().cson->GetInt("Page", -1), 2) << "the page number lives in the history entry";

  // Copied before the pick, because the order shown at that moment is what the detail address must
  // carry.
  const std::vector<std::string> shown = CUnitSelectPage::Instance()->UnitIdList();
  ASSERT_EQ(shown.size(), 3u);
  page->OnUnitPicked(nullptr);
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/UnitList") << "no unit data, no detail";
  // The second of the three units is picked, so a detail that merely took the first one would
  // fail.
  page->OnUnitPicked(CDatabase::Unit().GetUnitDataWithLevel(shown[1], nullptr));
  StepFrames(2);
  const auto detail = History().CurrentUrl();
  EXPECT_EQ(detail.url, "Lobby/Team/UnitList/UnitDetail");
  ASSERT_TRUE(detail.cson);
  EXPECT_EQ(detail.cson->GetString("UnitId", ""), shown[1]);
  std::vector<std::string> ids;
  for (const auto& e : detail.cson->GetArray("UnitIdList")->Elements())
    if (e) ids.push_back(e->String().value_or(""));
  EXPECT_EQ(ids, shown);

  // Going back must bring the stored 2 with it; a freshly made parameter object would hold page 0,
  // and a missing key would read as -1.
  manager->UrlBack();
  Listed();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/UnitList");
  ASSERT_TRUE(History().CurrentUrl().cson);
  EXPECT_EQ(History().CurrentUrl().cson->GetInt("Page", -1), 2);
}

}  // namespace
