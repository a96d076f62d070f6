// The forge's pages made from the sample content's template: the request page shows the furnace
// level and one row per slot (a running request with its time left, a finished one to redeem,
// empty slots), and below the request page its recipe list lists the furnace tab's recipes by
// level with the request panels hidden.
#include "lobby/weapons/forge/CL_ForgeRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/weapons/forge/CL_ForgePage.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"
#include "player/CPlayerInfo.h"
#include "services/CLocalizationManager.h"
#include "services/CPlayerSetting.h"

namespace {

class ForgePagesTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ForgePage");
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_ForgePage");
    ASSERT_TRUE(tpl);
    engine::GameObject* canvas = engine::GameObject::Find("LobbyCanvas");
    ASSERT_NE(canvas, nullptr);
    page = tpl->Instantiate(canvas->transform())->GetComponent<CL_ForgePage>();
    ASSERT_NE(page, nullptr);
    StepFrames(2);
    auto setUp = manager->StartCoroutine(page->SetUp());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // A request of the recipe started that long ago, taking that long.
  void Running(const std::string& id, const std::string& recipe, std::chrono::minutes ago, std::chrono::minutes need) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    CPlayerInfo::CForge::SavedRequest saved;
    saved.ForgeRequestId = id;
    saved.ForgeType = "normal";
    saved.RecipeId = recipe;
    saved.TimeStart = std::to_string(now - std::chrono::milliseconds(ago).count());
    saved.TimeNeed = std::to_string(std::chrono::milliseconds(need).count());
    CGlobalManager::PlayerInfo()->Forge()->CacheForgeRequest(saved);
  }
  static bool Shows(engine::GameObject* row, const std::string& path) {
    engine::Transform* t = row ? row->transform()->Find(path) : nullptr;
    return t && t->gameObject()->activeSelf();
  }
  CLobbyManager* manager = nullptr;
  CL_ForgePage* page = nullptr;
};

TEST_F(ForgePagesTest, TheRequestPageShowsTheFurnaceAndEachSlot) {
  Running("7", "_Recipe_Shot", std::chrono::minutes(10), std::chrono::minutes(120));
  Running("8", "_Recipe_Stab", std::chrono::minutes(180), std::chrono::minutes(120));
  page->Go("Lobby/Forge", "ForgeRequest", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->gameObject()->activeSelf());
  EXPECT_FALSE(page->MenuShown());
  auto* forge = CGlobalManager::PlayerInfo()->Forge().get();
  const auto& rows = request->Rows().Rows();
  ASSERT_EQ(static_cast<int32_t>(rows.size()), forge->MaxForgeRequest() + (forge->AddableForgeSlot() > 0 ? 1 : 0));
  ASSERT_GE(rows.size(), 3u);
  // The cache keeps its requests by id: "7" runs, "8" has ended.
  engine::GameObject* running = rows[0].Get();
  EXPECT_TRUE(Shows(running, "Running/Timer"));
  EXPECT_FALSE(Shows(running, "Running/Done"));
  const std::string timer = WeaponPageRows::TextOf(running, "Running/Timer");
  EXPECT_TRUE(std::regex_match(timer, std::regex("01:(49|50):[0-5][0-9]"))) << timer;
  EXPECT_FALSE(WeaponPageRows::TextOf(running, "Running/Name").empty());
  engine::GameObject* done = rows[1].Get();
  EXPECT_TRUE(Shows(done, "Running/Done"));
  EXPECT_FALSE(Shows(done, "Running/Timer"));
  EXPECT_TRUE(Shows(rows[2].Get(), "Empty"));
  EXPECT_FALSE(Shows(rows[2].Get(), "Running"));
  engine::Transform* panel = request->transform()->Find("FurnaceLevel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(WeaponPageRows::TextOf(panel->gameObject(), "Level"), "Furnace Lv. " + std::to_string(forge->ForgeLevel()));
  EXPECT_EQ(WeaponPageRows::TextOf(panel->gameObject(), "Slots"), "Forging: 2/" + std::to_string(forge->MaxForgeRequest()));
}

TEST_F(ForgePagesTest, TheRecipeListHidesTheRequestPanelsAndListsTheFurnaceTabByLevel) {
  page->Go("Lobby/Forge", "ForgeRequest/ForgeItemList", std::make_shared<CSON>());
  StepFrames(3);
  CL_ForgeRequest* request = page->RequestPage.Get();
  ASSERT_NE(request, nullptr);
  CL_ForgeRequest_ItemList* list = request->ItemList.Get();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_FALSE(request->transform()->Find("FurnaceLevel")->gameObject()->activeSelf());
  EXPECT_FALSE(request->transform()->Find("Requests")->gameObject()->activeSelf());
  ASSERT_FALSE(list->CardRecipes().empty());
  int32_t level = 0;
  for (const auto& r : list->CardRecipes()) {
    EXPECT_EQ(r->m_category.str(), "Furnace") << r->m_id;
    EXPECT_GE(r->m_furnaceLevel, level) << "grouped by ascending level";
    level = r->m_furnaceLevel;
  }
  EXPECT_EQ(list->Cards().Rows().size(), list->CardRecipes().size());
  // The character weapons' tab lists the show-locked recipes with their locked face.
  list->SetTab(2);
  ASSERT_FALSE(list->CardRecipes().empty());
  engine::GameObject* card = list->Cards().Rows().front().Get();
  EXPECT_TRUE(Shows(card, "Lock"));
  EXPECT_EQ(WeaponPageRows::TextOf(card, "Name"), "???");
}

}  // namespace
