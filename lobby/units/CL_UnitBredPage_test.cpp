// The raising page in a lobby shell built as the lobby scene builds it, made from the sample
// content's templates, against the local game server: the unit choice's round trip through the
// address, and a raise that changes exactly what the server's reply says.
#include "lobby/units/CL_UnitBredPage.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"
#include "lobby/units/CL_UnitBredPage_UnitExp.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class UnitBredPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_UnitBred", "_LobbyPrefab_UnitSelect"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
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
  static std::shared_ptr<CSON> Params(std::initializer_list<std::pair<const char*, const char*>> values) {
    auto cson = std::make_shared<CSON>();
    for (const auto& [key, value] : values) cson->SetString(key, std::string(value));
    return cson;
  }
  bool Loading() const {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    return ui && !ui->LoadingBoxIdList.empty();
  }
  CL_UnitBredPage* Settled(const std::string& url) {
    CL_UnitBredPage* page = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      page = CL_UnitBredPage::Instance();
      // The page itself shows once it has been made, set up and navigated; its unit select is
      // a page of its own.
      const bool ready = page && (url.ends_with("SelectUnit") ? CUnitSelectPage::Instance() != nullptr
                                                               : page->gameObject()->activeInHierarchy());
      return ready && History().CurrentUrl().url == url && !Loading() && !manager->IsAnyPageLoading();
    })) << History().CurrentUrl().url;
    StepFrames(3);
    return page;
  }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
};

TEST_F(UnitBredPageTest, AnEmptyUnitOpensTheSelectAndTheChosenUnitComesBackOnItsTab) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", ""}, {"TabIndex", "2"}}));
  ASSERT_NE(Settled("Lobby/Team/Bred/SelectUnit"), nullptr);
  ASSERT_TRUE(StepUntil([] { return CUnitSelectPage::Instance() && !CUnitSelectPage::Instance()->CombinedList().empty(); }));
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u2");
  ASSERT_NE(unit, nullptr);
  CUnitSelectPage::Instance()->OnItemPicked(CDatabase::Unit().GetUnitDataWithLevel(unit->UnitId, nullptr));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CurrentInvId(), "u2");
  EXPECT_EQ(page->CurrentTab(), 2) << "the select wrote the tab back with the unit";
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  // Back from the unit opens the unit select again, not the page before.
  manager->UrlBack();
  ASSERT_NE(Settled("Lobby/Team/Bred/SelectUnit"), nullptr);
}

TEST_F(UnitBredPageTest, BackOntoThePageWithoutAUnitGoesBackOnceMore) {
  CUI_URL::Go("Lobby/Team", nullptr);
  ASSERT_TRUE(StepUntil([&] { return History().CurrentUrl().url == "Lobby/Team" && !manager->IsAnyPageLoading(); }));
  auto back = Params({{"UnitInvId", ""}, {"_navigationType", "Back"}});
  CUI_URL::Go("Lobby/Team/Bred", back);
  ASSERT_TRUE(StepUntil([&] { return History().CurrentUrl().url != "Lobby/Team/Bred" && !manager->IsAnyPageLoading() && !Loading(); }));
  EXPECT_NE(History().CurrentUrl().url, "Lobby/Team/Bred/SelectUnit");
}

TEST_F(UnitBredPageTest, ABreakChangesWhatTheReplySaysAndAnnouncesThePieces) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "2"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitBreak*>(page->subBredPages[2].Get());
  ASSERT_NE(tab, nullptr);
  using Inv = CPlayerInfo::CInventory;
  auto held = [](const char* id) {
    auto item = CGlobalManager::PlayerInfo()->Inventory()->GetAItemByItemId(id, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
    return item ? item->Quantity : 0;
  };
  const int32_t coins = held(Inv::COIN);
  ASSERT_EQ(held("_Item_BreakStone"), 1);
  ASSERT_TRUE(tab->gameObject()->activeInHierarchy())
      << page->gameObject()->activeSelf() << page->gameObject()->activeInHierarchy() << tab->gameObject()->activeSelf()
      << page->CurrentTab();
  ASSERT_NE(tab->submitBtn.Get(), nullptr);
  tab->submitBtn->SimulateClickOnce();
  // The cost box asks first; yes sends the break.
  auto top = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return top() != nullptr; }));
  // The box takes presses once it has opened.
  StepFrames(60);
  CUI_CostBox* box = top();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(page->Raising());
  // A second submit while the first runs is ignored.
  EXPECT_FALSE(page->BeginRaise());
  box->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  EXPECT_EQ(unit->BreakLevel(), 1);
  EXPECT_EQ(held("_Item_BreakStone"), 0);
  EXPECT_EQ(held(Inv::COIN), coins) << "a break takes no coin";
  EXPECT_EQ(held("_Item_Blueprint_Aria"), 70);
  EXPECT_TRUE(page->blockUnitSelect) << "until the pieces' announcement is closed";
  // The announcement shows what the reply granted.
  bool announced = false;
  for (auto* open : CGlobalManager::UIUtility()->OpenBoxes())
    if (engine::Text* text = open->Message.Get()) announced = announced || text->text().find("+70") != std::string::npos;
  EXPECT_TRUE(announced);
  StepFrames(60);
  for (auto* open : CGlobalManager::UIUtility()->OpenBoxes())
    if (IUI_Button* ok = open->Ok.Get()) {
      ok->SimulateClickOnce();
      break;
    }
  ASSERT_TRUE(StepUntil([&] { return !page->Raising(); }));
  EXPECT_FALSE(page->blockUnitSelect);
}

TEST_F(UnitBredPageTest, ALevelUpChargesWhatTheCostLineShowedAndGivesThePotionsExperience) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "0"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->gameObject()->activeInHierarchy());
  using Inv = CPlayerInfo::CInventory;
  auto held = [](const char* id) {
    auto item = CGlobalManager::PlayerInfo()->Inventory()->GetAItemByItemId(id, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
    return item ? item->Quantity : 0;
  };
  // The sword unit is far below its cap: the auto-pick takes every elixir and potion held.
  tab->AutoPick();
  ASSERT_EQ(tab->Chosen().size(), 2u);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  const int32_t cost = unit->CoinNeededForLevelUp(tab->Chosen());
  const int32_t gain = unit->ExpFromItem(tab->Chosen());
  EXPECT_EQ(gain, 5 * 5000 + 20 * 1000);
  const int32_t coins = held(Inv::COIN);
  tab->submitBtn->SimulateClickOnce();
  auto top = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return top() != nullptr; }));
  StepFrames(60);
  top()->Yes->SimulateClickOnce();
  // The reply is merged when the tab has emptied its chosen list; the level-up popup follows.
  ASSERT_TRUE(StepUntil([&] { return tab->Chosen().empty(); }));
  unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  EXPECT_EQ(unit->TotalExp(), gain);
  EXPECT_EQ(held(Inv::COIN), coins - cost);
  EXPECT_EQ(held("_Item_ExpPotion"), 0);
  EXPECT_EQ(held("_Item_ExpElixir"), 0);
  EXPECT_TRUE(page->Raising()) << "one raise at a time, until its presentation ends";
}

}  // namespace
