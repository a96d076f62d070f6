#include "lobby/lottery/scene/CLotterySceneManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"
#include "player/CGameProgressManager.h"
#include "player/PlayerServerTestSupport.h"
#include "services/CPlayerSetting.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using LotteryWeaponRunner = CLotterySceneManager::WeaponLottery;

TEST(LotterySceneLayout, WeaponCardsSitInCentredRowsOfFiveUnderTheirTitle) {
  struct Case {
    int32_t n;
    std::vector<std::pair<float, float>> cards;
    float headerY;
  } cases[] = {
      {1, {{0, 0}}, 250},
      {10, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {-400, -140}, {-200, -140}, {0, -140}, {200, -140}, {400, -140}}, 430},
      {7, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {-100, -140}, {100, -140}}, 430},
      {5, {{-400, 0}, {-200, 0}, {0, 0}, {200, 0}, {400, 0}}, 250},
      {6, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {0, -140}}, 430},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<int32_t>(c.cards.size()), c.n);
    for (int32_t i = 0; i < c.n; ++i) {
      const engine::Vector3 p = LotteryWeaponRunner::CardPosition(i, c.n);
      EXPECT_FLOAT_EQ(p.x, c.cards[static_cast<size_t>(i)].first) << c.n << " card " << i;
      EXPECT_FLOAT_EQ(p.y, c.cards[static_cast<size_t>(i)].second) << c.n << " card " << i;
      EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    EXPECT_FLOAT_EQ(LotteryWeaponRunner::HeaderPosition(c.n).y, c.headerY) << c.n;
  }
}

TEST(LotterySceneLayout, UnitColumnsCloseUpAsTheyGrow) {
  struct Case {
    int32_t n;
    int32_t columns;
    float width, spacing;
  } cases[] = {
      {10, 5, 900, 0},  // five columns touch
      {4, 2, 405, 45},  // two columns 45 apart
      {2, 1, 180, 60},  // one column: no gap to add
      {1, 1, 180, 60},
      {9, 5, 900, 0},
      {0, 0, 0, 75},  // an empty result keeps a size of zero, never a negative one
  };
  for (const Case& c : cases) {
    const auto l = CLotteryScene_Unit_ItemList::ComputeLayout(c.n, engine::Vector2(180, 200), 2, 5, 15);
    EXPECT_EQ(l.columns, c.columns) << c.n;
    EXPECT_FLOAT_EQ(l.size.x, c.width) << c.n;
    EXPECT_FLOAT_EQ(l.size.y, 400) << c.n;
    EXPECT_FLOAT_EQ(l.spacing.x, c.spacing) << c.n;
    EXPECT_FLOAT_EQ(l.spacing.y, 0) << c.n;
  }
}

class LotterySceneTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    static int runs = 0;
    ASSERT_FALSE(LogIn("LotterySceneTest_" + std::to_string(++runs)).empty());
    Run(CGlobalManager::Instance()->LoadDatabase());
    CPlayerSetting::Language("en");
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Builds the shipped scene as the controller's load would and returns its manager.
  CLotterySceneManager* BuildScene(const std::string& name) {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_lottery/" + name + ".scene.yaml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto asset = engine::SceneAsset::Parse(name, text.str(), file, error);
    EXPECT_TRUE(asset) << error;
    if (!asset) return nullptr;
    asset->Build();
    Step();
    engine::GameObject* root = engine::GameObject::Find("LotteryScene");
    return root ? root->GetComponent<CLotterySceneManager>() : nullptr;
  }
  static bool Shown(const engine::Ref<CUI_UGUIButton>& b) { return b && b->gameObject()->activeInHierarchy(); }
};

TEST_F(LotterySceneTest, UnitResultsListTheDrawInOrderWithTheirMarksAndLevels) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units = {{"_Unit_Aria", true, 0, 0, 0}, {"_Unit_Bram", false, 2, 3, 0}, {"_Unit_Missing", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->Character.ItemList && scene->Character.ExitBtn && scene->Character.RepeatDrawBtn);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CLotteryScene_Unit_ItemList* list = scene->Character.ItemList.Get();
  ASSERT_EQ(list->ItemCount(), 3);
  // The title pops in over half a second; the count drawn waits 1.1 s before it bounces in.
  engine::Transform* header = scene->Character.Header->transform();
  engine::Transform* badge = scene->Character.ZCoin->transform();
  EXPECT_LT(header->localScale().x, 0.5f);
  for (int i = 0; i < 50; ++i) Step();  // 0.8 s
  EXPECT_FLOAT_EQ(header->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(badge->localScale().x, 0.0f);
  // Let every item grow in and show the level the draw reached.
  for (int i = 0; i < 150; ++i) Step();
  EXPECT_FLOAT_EQ(badge->localScale().x, 1.0f);
  const auto& items = list->Items();
  struct Row {
    std::string name;
    bool newMark;
    std::string level;
  } rows[] = {{"Aria", true, ""}, {"Bram", false, "III"}, {"_Unit_Missing", true, ""}};
  for (size_t i = 0; i < 3; ++i) {
    CLotteryScene_Unit_ItemListItem* item = items[i].Get();
    ASSERT_TRUE(item && item->gameObject()->activeInHierarchy()) << i;
    EXPECT_EQ(item->Name->text(), rows[i].name) << i;
    EXPECT_EQ(item->NewObject->activeSelf(), rows[i].newMark) << i;
    EXPECT_EQ(item->ShownBreakLevel(), rows[i].level) << i;
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 1.0f) << i;
  }
  // Two columns: the first row holds the first two units, left to right.
  EXPECT_LT(items[0]->transform()->localPosition().x, items[1]->transform()->localPosition().x);
  EXPECT_GT(items[0]->transform()->localPosition().y, items[2]->transform()->localPosition().y);
  EXPECT_EQ(scene->Character.ZCoinCount->text(), "+3");
  EXPECT_TRUE(Shown(scene->Character.ExitBtn));
  // A player who has not reached the second recruit step is not offered the draw again.
  EXPECT_FALSE(Shown(scene->Character.RepeatDrawBtn));
}

TEST_F(LotterySceneTest, LeavingGrantsTheFirstVisitFlagAndGoesBackToTheLobby) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.Units = {{"_Unit_Aria", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  // The welcome steps come before the first visit in the progress script.
  for (const char* flag : {"_Flag_Welcome", "_Flag_WelcomeGift"})
    Run(progress->SetFlag(flag, CGameProgressManager::ELoadingMode::NONE));
  ASSERT_TRUE(progress->GetFlag("_Flag_WelcomeGift"));
  EXPECT_FALSE(progress->GetFlag("_Flag_LotteryEntered"));
  scene->Character.ExitBtn->CallOnPressed();
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  ASSERT_TRUE(StepUntil([&] { return lobby->IsLoading(); }));
  EXPECT_TRUE(progress->GetFlag("_Flag_LotteryEntered"));
  // The server holds the flag as well: a fresh look-up finds it.
  CGameProgressManager::FlagCache().clear();
  EXPECT_TRUE(progress->GetFlag("_Flag_LotteryEntered"));
}

TEST_F(LotterySceneTest, WeaponCardsAreClonedForTheDrawPlacedInRowsAndPopInOneAfterAnother) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpWeapon";
  param.LotteryButtonData.outcomeType = 1;
  param.Items = {{"_Action_Slash", true}};
  for (int i = 1; i < 7; ++i) param.Items.push_back({"_Weapon_Missing" + std::to_string(i), true});
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  ASSERT_EQ(scene->Weapon.UnitsItems.size(), 7u);
  auto card = [&](size_t i) { return scene->Weapon.UnitsItems[i].Get(); };
  auto text = [&](size_t i, const char* path) {
    return card(i)->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  };
  // The cards wait hidden; the first comes half a second in, each next one 0.075 s later.
  for (size_t i = 0; i < 7; ++i) EXPECT_FALSE(card(i)->activeSelf()) << i;
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardInDelay(0), 0.5f);
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardInDelay(6), 0.95f);
  ASSERT_TRUE(StepUntil([&] { return card(0)->activeSelf(); }, 200));
  EXPECT_FALSE(card(6)->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return card(6)->activeSelf(); }, 200));
  for (int i = 0; i < 120; ++i) Step();
  for (size_t i = 0; i < 7; ++i) {
    const auto n = static_cast<int32_t>(i);
    ASSERT_TRUE(card(i)->activeInHierarchy()) << i;
    const engine::Vector3 p = card(i)->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.x, LotteryWeaponRunner::CardPosition(n, 7).x) << i;
    EXPECT_FLOAT_EQ(p.y, LotteryWeaponRunner::CardPosition(n, 7).y) << i;
    EXPECT_FLOAT_EQ(card(i)->transform()->localScale().x, 1.0f) << i;
  }
  EXPECT_EQ(text(0, "Name"), "Slash");
  EXPECT_EQ(text(0, "Rarity"), "***");
  // A weapon the tables lack shows its id and no rarity.
  EXPECT_EQ(text(3, "Name"), "_Weapon_Missing3");
  EXPECT_EQ(text(3, "Rarity"), "");
  EXPECT_FLOAT_EQ(scene->Weapon.Header->transform()->localPosition().y, 430.0f);
  EXPECT_FLOAT_EQ(scene->Weapon.Header->transform()->localScale().x, 1.0f);
  EXPECT_TRUE(Shown(scene->Weapon.ExitBtn) && Shown(scene->Weapon.RepeatDrawBtn));
}

TEST_F(LotterySceneTest, AnEmptyReplyStillReachesTheResultsAndTheExit) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units.clear();
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  EXPECT_EQ(scene->Character.ItemList->ItemCount(), 0);
  for (const auto& item : scene->Character.ItemList->Items()) EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_EQ(scene->Character.ZCoinCount->text(), "0");
  EXPECT_TRUE(Shown(scene->Character.ExitBtn));
}

}  // namespace
