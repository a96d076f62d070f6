// The raising page in a lobby shell built as the lobby scene builds it, made from the sample
// content's templates, against the local game server: the unit choice's round trip through the
// address, and a raise that changes exactly what the server's reply says.
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/units/CL_UnitBredPage.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "assets/loading/CPerSceneCache.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "lobby/team/CL_TeamPage.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "lobby/shell/CL_SubPageList_SubPageButton.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo.h"
#include "ui/widgets/CUI_Dialog.h"
#include "ui/popups/CUI_MessageBox.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitBredPage_UnitBreak.h"
#include "lobby/units/CL_UnitBredPage_UnitExp.h"
#include "lobby/units/CL_UnitExp_ItemList.h"
#include "lobby/units/CL_UnitExp_ItemSelectPanel_ScrollView.h"
#include "lobby/units/CL_UnitBredPage_UnitStar.h"
#include "lobby/units/CL_UnitUpgradePage.h"
#include "lobby/shell/CL_TopMenu_IntructionBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/units/CL_UnitStarPage.h"
#include "lobby/units/CL_UnitExpPage.h"
#include "lobby/units/CL_TeamRaisePage.h"
#include "lobby/units/CL_SkillBox.h"
#include "lobby/units/CL_StatusBox.h"
#include "lobby/units/CL_UnitRaisingViews.h"
#include "engine/base/Debug.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "data/CB_UnitAsset.h"
#include "engine/ui/PointerEventData.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "lobby/units/CL_UnitUpgrade_ItemList.h"
#include "lobby/units/CL_UnitUpgrade_UnitSlot.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/views/ActionDescriptionTestSupport.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/tutorial/QvTutorialRefCollector.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "battle/units/CB_Weapon.h"
#include "engine/app/Screen.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererBounds.h"
#include "lobby/presentations/QvCharSkillLevelUpPrefab.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "engine/ui/Canvas.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

namespace {

class UnitBredPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_UnitBred", "_LobbyPrefab_UnitSelect", "_LobbyPrefab_GetNewUnit",
                           "_LobbyPrefab_UnitUpgrade", "_LobbyPrefab_UnitExp", "_LobbyPrefab_UnitStar", "_LobbyPrefab_TeamRaise",
                           "_LobbyPrefab_CharSkillLevelUp", "_LobbyPrefab_CharStarLevelUp", "_LobbyPrefab_UnitLevelUp"})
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
  template <class T>
  static T* FindPage() {
    // The shown one when the hub holds two (an older page under the hub and under its menu).
    auto pages = engine::GameObject::FindObjectsOfType<T>(true);
    for (T* page : pages)
      if (page->gameObject()->activeInHierarchy()) return page;
    return pages.empty() ? nullptr : pages.front();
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

  // The raising page's viewer on u1, the models of the first two units loadable through an asset
  // cache as the lobby scene holds one, once the page's own set-up of its model has ended.
  CL_UnitDetail_3DController* ViewerOnTheFirstUnit() {
    for (const char* id : {"_prefab_Unit_Aria", "_prefab_Unit_Bram", "_wp_Sword", "_wp_Bow", "_wp_Shield", "_acc_Cape",
                           "_acc_Ring_Ruby", "_acc_Feather"})
      lobby_testing::WriteBundleTemplate(resources_.path(), "units_models", id);
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    engine::LogCapture log;
    CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}}));
    CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
    CL_UnitDetail_3DController* viewer = page ? page->Unit3DController.Get() : nullptr;
    if (!viewer) return nullptr;
    EXPECT_TRUE(StepUntil([&] { return log.Contains("UnitSpawner.LoadAllAsset() done"); }));
    StepFrames(10);
    return viewer;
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
  ASSERT_NE(page->PlaceHolderImage.Get(), nullptr);
  EXPECT_TRUE(page->PlaceHolderImage->activeSelf()) << "the 3D view's frame shows with the unit";
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  // Back from the unit opens the unit select again, not the page before.
  manager->UrlBack();
  ASSERT_NE(Settled("Lobby/Team/Bred/SelectUnit"), nullptr);
}

// The unit choice hides the top menu's buttons and the raising page gives them back; the pages'
// hide plays to its end before a page goes off, and a show midway keeps it.
TEST_F(UnitBredPageTest, TheUnitChoiceHidesTheTopMenusButtonsAndAHidePlaysToItsEnd) {
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_NE(top, nullptr);
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", ""}}));
  ASSERT_NE(Settled("Lobby/Team/Bred/SelectUnit"), nullptr);
  EXPECT_FALSE(top->IsShowed());
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u2"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(top->IsShowed());

  // The shown tab stays drawn through the hide, and the page takes no press from its start.
  engine::GameObject* tab = nullptr;
  for (auto& t : page->subBredPages)
    if (t && t->gameObject()->activeSelf()) tab = t->gameObject();
  ASSERT_NE(tab, nullptr);
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  page->Show(false, true);
  StepFrames(3);
  EXPECT_TRUE(page->gameObject()->activeSelf()) << "still hiding";
  EXPECT_TRUE(tab->activeSelf()) << "the tab's content fades with the page";
  EXPECT_GT(group->alpha(), 0.5f);
  EXPECT_FALSE(group->blocksRaycasts()) << "no press while it goes";
  page->Show(true, true);
  StepFrames(60);
  EXPECT_TRUE(page->gameObject()->activeSelf()) << "shown again midway: the hide never ends it";
  page->Show(false, true);
  StepFrames(3);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_TRUE(StepUntil([&] { return !page->gameObject()->activeSelf(); }));

  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", ""}}));
  ASSERT_TRUE(StepUntil([&] { return History().CurrentUrl().url == "Lobby/Team/Upgrade/SelectUnit" && !manager->IsAnyPageLoading(); }));
  StepFrames(3);
  EXPECT_FALSE(top->IsShowed());
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u2"}}));
  CL_UnitUpgradePage* upgrade = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    upgrade = FindPage<CL_UnitUpgradePage>();
    return upgrade && upgrade->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  EXPECT_TRUE(top->IsShowed());
  upgrade->Show(false, true);
  StepFrames(3);
  EXPECT_TRUE(upgrade->gameObject()->activeSelf()) << "still hiding";
  EXPECT_TRUE(StepUntil([&] { return !upgrade->gameObject()->activeSelf(); }));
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
  ASSERT_EQ(held("_Item_Break"), 1);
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
  // The break presentation plays from rank 0 to the rank the reply gave; taps lead through it.
  Qv_GetNewCharPrefabMasterController* show = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    show = Qv_GetNewCharPrefabMasterController::Instance();
    return show && show->isRunning;
  }));
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  EXPECT_EQ(unit->BreakLevel(), 1);
  EXPECT_EQ(held("_Item_Break"), 0);
  EXPECT_EQ(held(Inv::COIN), coins) << "a break takes no coin";
  EXPECT_EQ(held("_Item_Blueprint_Aria"), 70);
  EXPECT_EQ(show->charIDCache, "_Unit_Aria");
  // Its share button shares the break's picture: the frame the picture carries shows for it.
  engine::GameObject* frame = engine::GameObject::Create("ShareFrame");
  frame->SetActive(false);
  Qv_GetNewCharPrefabMasterController::ShareButtonOnClickData share;
  share.charID = "_Unit_Aria";
  share.toCharRank = 1;
  share.frameGO = engine::Ref<engine::GameObject>(frame);
  show->OnShareButtonClicked.Invoke(share);
  EXPECT_TRUE(frame->activeSelf());
  engine::Object::Destroy(frame);
  EXPECT_EQ(show->fromRankCache, 0);
  EXPECT_EQ(show->toRankCache, 1);
  EXPECT_TRUE(tab->WaitingPanelDismiss);
  EXPECT_TRUE(page->blockUnitSelect) << "until the presentation and the pieces' announcement end";
  // The tab now shows the next break's buff.
  EXPECT_NE(tab->breakSkillName->text(), CLocalizationManager::GetString(std::string_view("UnitDetail.NoBreak")));
  ASSERT_TRUE(StepUntil([&] {
    if (Qv_GetNewCharPrefabMasterController* s = Qv_GetNewCharPrefabMasterController::Instance();
        s && s->isRunning && s->blockClickToRealUI && !s->blockClickToRealUI->activeSelf() && s->clickableBGDarkenAsButton)
      s->clickableBGDarkenAsButton->SimulateClickOnce();
    // Then the items-got presentation of the pieces.
    if (engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem"))
      if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
        if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
    return !page->Raising();
  })) << "presentation waiting " << tab->WaitingPanelDismiss << ", running "
      << (Qv_GetNewCharPrefabMasterController::Instance() && Qv_GetNewCharPrefabMasterController::Instance()->isRunning)
      << ", loading " << Loading() << ", boxes " << CGlobalManager::UIUtility()->OpenBoxes().size();
  EXPECT_FALSE(tab->WaitingPanelDismiss);
  EXPECT_FALSE(page->blockUnitSelect);
}

TEST_F(UnitBredPageTest, AStarUpAnnouncesTheGrantedStarOnTheStarPresentation) {
  // Aria (three stars by rarity) at the cap level of three stars, with the coins and shards of
  // her first extra star.
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_units SET total_exp = ? WHERE player_id = ? AND inv_id = 'u1'")
        .Bind(1, static_cast<int64_t>(CPlayerInfo::GetTotalExplFromLevel(85)))
        .Bind(2, player)
        .Run();
    t.Prepare("UPDATE user_items SET quantity = 50000 WHERE player_id = ? AND item_id = '_Item_GCoin_001'").Bind(1, player).Run();
  });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitStar*>(page->subBredPages[1].Get());
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1")->Star(), 3);
  ASSERT_NE(tab->submitBtn.Get(), nullptr);
  tab->submitBtn->SimulateClickOnce();
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; }));
  StepFrames(60);
  costBox()->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] {
    QvCharStarLevelUpPrefab* a = tab->_charStarLevelUpPrefabInstance.Get();
    return a && a->IsRunning();
  }));
  QvCharStarLevelUpPrefab* shown = tab->_charStarLevelUpPrefabInstance.Get();
  EXPECT_EQ(CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1")->Star(), 4);
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "the presentation, not a text box, tells of the star";
  EXPECT_EQ(shown->_DataCache.charID, "_Unit_Aria");
  EXPECT_EQ(shown->_DataCache.starCountAfterUpgrade, 4);
  const std::string lvMax = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "UnitDetail", "LvMax"});
  EXPECT_EQ(shown->_DataCache.firstLineBigFontMessage, lvMax + " +10") << "95 at four stars against 85 at three";
  EXPECT_FALSE(shown->_DataCache.extraLineSmallFontMessages.empty());
  // The template's views carry it: the big line, the stat lines and the star flying into slot 4.
  ASSERT_NE(shown->firstLineText.Get(), nullptr);
  ASSERT_TRUE(StepUntil([&] {
    return shown->onoffableStarList.size() == 5 && shown->onoffableStarList[3] && shown->onoffableStarList[3]->enabled();
  }));
  EXPECT_EQ(shown->firstLineText->text(), lvMax + " +10");
  ASSERT_FALSE(shown->extraLineTexts.empty());
  EXPECT_EQ(shown->extraLineTexts[0]->text(), shown->_DataCache.extraLineSmallFontMessages[0]);
  EXPECT_TRUE(shown->extraLineTexts[0]->enabled());
  EXPECT_FALSE(shown->onoffableStarList[4]->enabled());
  // While it plays, a tap on the model is not the model's.
  CL_UnitDetail_3DController* viewer = page->Unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  int32_t clicks = 0;
  viewer->OnClicked.Add([&clicks] { ++clicks; });
  auto tapModel = [&] {
    engine::PointerEventData e;
    e.position = {100.0f, 100.0f};
    viewer->OnPointerDown(e);
    StepFrames(1);
    viewer->OnPointerUp(e);
  };
  tapModel();
  EXPECT_EQ(clicks, 0);
  // The closing tap on the darkened frame ends it; the raise then ends too.
  engine::Transform* root = shown->transform();
  ASSERT_TRUE(StepUntil([&] {
    if (engine::Transform* tint = root->Find("AllRoot/Tint"); tint && tint->gameObject()->activeInHierarchy())
      if (auto* b = tint->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
    return !shown->IsRunning() && !page->Raising();
  }));
  EXPECT_EQ(tab->_charStarLevelUpPrefabInstance.Get(), shown) << "the tab keeps its announcement";
  tapModel();
  EXPECT_EQ(clicks, 1) << "the model's own again";
}

TEST_F(UnitBredPageTest, TheStarTabLightsItsTwoStarRowsAndItsRibbonsFollowThePreview) {
  // Aria has three stars: the rows show three and four; the ribbons the shown count.
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitStar*>(page->subBredPages[1].Get());
  ASSERT_NE(tab, nullptr);
  auto lit = [](const std::vector<engine::Ref<engine::GameObject>>& row) {
    int32_t n = 0;
    for (const auto& star : row) n += star && star->activeSelf() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(tab->beforeStarGOs.size(), 5u);
  ASSERT_EQ(tab->afterStarGOs.size(), 5u);
  EXPECT_EQ(lit(tab->beforeStarGOs), 3);
  EXPECT_EQ(lit(tab->afterStarGOs), 4);
  // A lit star is the star picture looked up in the common atlas, not a plain block; so is each
  // star of the unit slot's row.
  auto isStarPicture = [](const engine::Ref<engine::GameObject>& star) {
    auto* assigner = star ? star->GetComponent<CUI_UGUIAtlasSpriteAssigner>() : nullptr;
    return assigner && assigner->SpriteName() == "UI_Star_On" && assigner->AtlasCache;
  };
  for (const auto* row : {&tab->beforeStarGOs, &tab->afterStarGOs}) EXPECT_TRUE(isStarPicture(row->front()));
  CL_UnitUpgrade_UnitSlot* slot = page->gameObject()->GetComponentInChildren<CL_UnitUpgrade_UnitSlot>(true);
  ASSERT_TRUE(slot && !slot->StarGOs.empty()) << "the page carries its unit slot";
  EXPECT_TRUE(isStarPicture(slot->StarGOs.front()));
  EXPECT_EQ(lit(slot->StarGOs), page->isPreviewingUnit ? 4 : 3) << "the slot's row shows the unit's stars, the previewed one with them";
  // The stars are pictures only: no text of the page spells them out.
  for (engine::Text* text : page->gameObject()->GetComponentsInChildren<engine::Text>(true))
    EXPECT_EQ(text->text().find('*'), std::string::npos) << text->gameObject()->name() << ": " << text->text();
  ASSERT_TRUE(tab->leftRibbon && tab->rightRibbon);
  const struct {
    bool previewing;
    const char* ribbon;
  } cases[] = {{true, "UI_UnitStar_Ribbon4"}, {false, "UI_UnitStar_Ribbon3"}, {true, "UI_UnitStar_Ribbon4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previewing);
    if (page->isPreviewingUnit != c.previewing) (c.previewing ? page->beforeBtn : page->afterBtn)->SimulateClickOnce();
    StepFrames(2);
    ASSERT_EQ(page->isPreviewingUnit, c.previewing);
    EXPECT_EQ(tab->leftRibbon->GetSpriteName(), c.ribbon);
    EXPECT_EQ(tab->rightRibbon->GetSpriteName(), c.ribbon);
    EXPECT_EQ(lit(tab->beforeStarGOs), 3) << "the rows stay as the unit's choice set them";
  }
}

TEST_F(UnitBredPageTest, TheStatusBoxShowsTheLevelOutOfTheCapTheStarRaisesAndTheExperienceInTheLevel) {
  // Aria: level 1 of 85 at three stars; one more star raises the cap to 95.
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitStar*>(page->subBredPages[1].Get());
  ASSERT_NE(tab, nullptr);
  CL_StatusBox* box = tab->StatusBox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->Level && box->ExpToNextLv && box->ExpBar && box->ExpBarComparison && box->FireRes_Inner);
  const std::string lv = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "UnitDetail", "Lv"});
  const struct {
    bool previewing;
    std::string level;
    bool comparison;
  } cases[] = {{true, lv + "  1/" + CL_UnitRaisingViews::Orange("95"), true}, {false, lv + "  1/85", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previewing);
    if (page->isPreviewingUnit != c.previewing) (c.previewing ? page->beforeBtn : page->afterBtn)->SimulateClickOnce();
    StepFrames(2);
    EXPECT_EQ(box->Level->text(), c.level);
    EXPECT_EQ(box->ExpToNextLv->text(), "0 / " + std::to_string(CPlayerInfo::GetTotalExplFromLevel(2)));
    EXPECT_FLOAT_EQ(box->ExpBar->Progress(), 0.0f);
    EXPECT_EQ(box->ExpBarComparison->ProgressTransform->gameObject()->activeSelf(), c.comparison);
  }
  // The switch turns the lower stats between their two pages.
  ASSERT_TRUE(box->LowerStat1 && box->LowerStat2 && box->SwitchLowerStat);
  EXPECT_TRUE(box->LowerStat1->activeSelf());
  box->SwitchLowerStat->SimulateClickOnce();
  EXPECT_FALSE(box->LowerStat1->activeSelf());
  EXPECT_TRUE(box->LowerStat2->activeSelf());
  box->SwitchLowerStat->SimulateClickOnce();
  EXPECT_TRUE(box->LowerStat1->activeSelf());
  // The experience tab previews the experience chosen: its share of the level behind the bar.
  page->TabButtons[0]->SimulateClickOnce();
  StepFrames(2);
  if (!page->isPreviewingUnit) page->beforeBtn->SimulateClickOnce();
  auto* exp = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
  ASSERT_NE(exp, nullptr);
  CL_StatusBox* expBox = exp->StatusBox.Get();
  ASSERT_TRUE(expBox && expBox->ExpToNextLv && expBox->ExpBarComparison);
  exp->itemListBtn->SimulateClickOnce();
  StepFrames(2);
  ASSERT_FALSE(exp->Panel().empty());
  exp->AutoPick();
  ASSERT_FALSE(exp->Chosen().empty());
  StepFrames(120);
  EXPECT_NE(expBox->ExpToNextLv->text().find("orange"), std::string::npos) << expBox->ExpToNextLv->text();
  EXPECT_GT(expBox->ExpBarComparison->Progress(), expBox->ExpBar->Progress());
}

TEST_F(UnitBredPageTest, RaiseEffectsAreCopiesOnTheModelAndASecondSuccessTakesOverTheClearing) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->UpgradeChar_3DVFXList.empty());
  ASSERT_FALSE(page->UpgradeCharFail_3DVFXList.empty());
  ASSERT_NE(page->Unit3DController.Get(), nullptr);
  // The stage stands apart from the page's UI, and the effects go on the model there.
  engine::Transform* world = page->Unit3DController->worldRoot.Get();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->parent(), nullptr);
  EXPECT_FLOAT_EQ(world->position().z, 1000.0f);
  EXPECT_TRUE(world->gameObject()->activeSelf());
  engine::Transform* parent = page->Unit3DController->SpawnParent();
  EXPECT_EQ(parent->parent(), world);
  auto alive = [](const engine::Ref<engine::GameObject>& go) { return go.Get() != nullptr; };
  page->UpgradeSucceedVFX();
  ASSERT_EQ(page->spawnedVFXGOToClear.size(), page->UpgradeChar_3DVFXList.size());
  engine::Ref<engine::GameObject> first = page->spawnedVFXGOToClear.front();
  EXPECT_EQ(first->transform()->parent(), parent);
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_FALSE(page->UpgradeChar_3DVFXList.front()->activeInHierarchy()) << "the template itself stays hidden";
  StepFrames(60);  // about 1 s
  page->UpgradeSucceedVFX();
  engine::Ref<engine::GameObject> second = page->spawnedVFXGOToClear.front();
  StepFrames(2);
  EXPECT_FALSE(alive(first)) << "the second success clears the first one's effects";
  StepFrames(90);  // 1.5 s after the second: past the first timer's end, not the second's
  EXPECT_TRUE(alive(second));
  StepFrames(40);
  EXPECT_FALSE(alive(second));
  EXPECT_TRUE(page->spawnedVFXGOToClear.empty());
  // A failure's effects have no timer: they stay until the next raise clears them.
  page->UpgradeFailedVFX();
  ASSERT_FALSE(page->spawnedVFXGOToClear.empty());
  engine::Ref<engine::GameObject> failed = page->spawnedVFXGOToClear.front();
  StepFrames(200);
  EXPECT_TRUE(alive(failed));
  page->UpgradeSucceedVFX();
  StepFrames(2);
  EXPECT_FALSE(alive(failed));
  // Shown and hidden through the one clip: backwards to show, forwards to hide.
  ASSERT_NE(page->Anim(), nullptr);
  page->Show(false, true);
  EXPECT_EQ(page->Anim()->speed(), 1.0f);
  EXPECT_FALSE(world->gameObject()->activeSelf()) << "a hidden page's stage leaves the scene";
  page->Show(true, true);
  EXPECT_EQ(page->Anim()->speed(), -1.0f);
  EXPECT_TRUE(world->gameObject()->activeSelf());
}

TEST_F(UnitBredPageTest, TheBreakTabShowsTheNextBreaksBuffAndItsWeaponViewTakesTheModelsPlace) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "2"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitBreak*>(page->subBredPages[2].Get());
  ASSERT_NE(tab, nullptr);
  // The cost icon follows the tab: break stones here, coins on the experience tab.
  ASSERT_NE(page->costIcon.Get(), nullptr);
  ASSERT_NE(page->costIcon->Item(), nullptr);
  EXPECT_EQ(page->costIcon->Item()->m_id, "_Item_Break");
  page->TabButtons[0]->SimulateClickOnce();
  StepFrames(2);
  ASSERT_NE(page->costIcon->Item(), nullptr);
  EXPECT_EQ(page->costIcon->Item()->m_id, "_Item_GCoin_001");
  // So does the tab's own icon.
  ASSERT_NE(page->icon.Get(), nullptr);
  EXPECT_EQ(page->icon->GetSpriteName(), page->iconPrefix[0]);
  page->TabButtons[2]->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(page->icon->GetSpriteName(), page->iconPrefix[2]);
  // Previewing, the buff of break I; not previewing, none at break 0.
  EXPECT_EQ(tab->breakSkillName->text() + tab->breakSkillLevel->text(),
            CLocalizationManager::GetString(std::string_view("BuffDesc._Buff_BreakBonus1.Name")));
  EXPECT_EQ(tab->breakSkillLevel->text(), "Lv.1");
  page->afterBtn->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(tab->breakSkillName->text(), CLocalizationManager::GetString(std::string_view("UnitDetail.NoBreak")));
  // The weapon view: the model of the unit's own weapon turns under its stage.
  ASSERT_NE(tab->WeaponDetailBtn.Get(), nullptr);
  tab->WeaponDetailBtn->SimulateClickOnce();
  StepFrames(30);
  EXPECT_TRUE(tab->Weapon3D->gameObject()->activeInHierarchy());
  EXPECT_FALSE(page->Unit3DWarp->activeSelf()) << "the unit's model gives way to the weapon";
  // The spawned weapon's root turns about its vertical axis, 100 degrees a second at speed 1.
  // (The test's content has no weapon models to load, so a node stands in for one.)
  engine::GameObject* spun = engine::GameObject::Create("WeaponRoot");
  spun->transform()->SetParent(tab->Weapon3D.Get(), false);
  tab->weaponRoot = engine::Ref<engine::Transform>(spun->transform());
  StepFrames(30);
  EXPECT_NEAR(spun->transform()->localEulerAngles().y, 30 * 0.016f * 100.0f, 2.0f);
  tab->ExitWeaponBtn->SimulateClickOnce();
  StepFrames(30);
  EXPECT_FALSE(tab->Weapon3D->gameObject()->activeInHierarchy());
  EXPECT_TRUE(page->Unit3DWarp->activeSelf());
}

// The break tab's weapon view fits the unit's own weapon model as the content ships it. A plain
// mesh fills the view's height: the same size at every spawn, shrunk on screens narrower than 16:9
// (0.75 of it at 4:3) and never grown past 16:9; it draws over the view, its first material gives
// up the fixed outline and its further material draws last; a model's lines widen with it. A
// skinned model (the shield) takes its fixed place, size and tilt and draws over the view too.
TEST_F(UnitBredPageTest, TheBreakViewFitsTheUnitsOwnWeaponModelAsTheContentShipsIt) {
  for (const char* id : {"_wp_Sword", "_wp_Bow", "_wp_Shield"}) lobby_testing::WriteBundleTemplate(resources_.path(), "units_models", id);
  // Templates come through the scene's cache, as in the lobby's scene.
  if (engine::GameObject::FindObjectsOfType<CPerSceneCache>(true).empty())
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "2"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitBreak*>(page->subBredPages[2].Get());
  ASSERT_NE(tab, nullptr);
  tab->WeaponDetailBtn->SimulateClickOnce();
  // Spawns the unit's weapon anew and answers its weapon component once it stands fitted.
  auto spawn = [&](const char* invId) -> CB_Weapon* {
    tab->weaponRoot = {};
    tab->SetUnit(invId);
    CB_Weapon* weapon = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      weapon = tab->weaponRoot ? tab->weaponRoot->gameObject()->GetComponentInChildren<CB_Weapon>(true) : nullptr;
      return weapon != nullptr;
    })) << invId;
    StepFrames(2);
    return weapon;
  };
  auto height = [](CB_Weapon* weapon) {
    engine::MeshRenderer* mesh = weapon ? weapon->MeshRenderer.Get() : nullptr;
    const auto box = mesh ? engine::RendererWorldBounds(*mesh) : std::nullopt;
    return box ? box->size.y : 0.0f;
  };
  struct Screen {
    int32_t width, height;
    float share;  // of the size at 16:9
  };
  const Screen screens[] = {{1920, 1080, 1.0f}, {1440, 1080, 0.75f}, {2560, 1080, 1.0f}, {1920, 1080, 1.0f}};
  float wide = 0.0f;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    engine::Screen::SetResolution(screen.width, screen.height);
    CB_Weapon* sword = spawn("u1");
    ASSERT_NE(sword, nullptr);
    if (wide == 0.0f) wide = height(sword);
    ASSERT_GT(wide, 0.0f);
    EXPECT_NEAR(height(sword), wide * screen.share, wide * 0.01f);
  }
  CB_Weapon* sword = spawn("u1");
  ASSERT_NE(sword, nullptr);
  engine::MeshRenderer* blade = sword->MeshRenderer.Get();
  ASSERT_NE(blade, nullptr);
  EXPECT_EQ(blade->sortingOrder(), 30000);
  const auto materials = blade->materials();
  ASSERT_EQ(materials.size(), 2u) << "the shipped sword carries its blade's and its edge's materials";
  EXPECT_FALSE(materials[0]->IsKeywordEnabled("uniformEdgeThickness_ON"));
  EXPECT_NE(materials[0]->renderQueue(), 5000);
  EXPECT_EQ(materials[1]->renderQueue(), 5000);
  EXPECT_EQ(sword->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));

  // The bow's string: its width grows by the factor that fits the bow (at 16:9, its scale).
  CB_Weapon* bow = spawn("u3");
  ASSERT_NE(bow, nullptr);
  auto* string = bow->gameObject()->GetComponentInChildren<engine::LineRenderer>(true);
  ASSERT_NE(string, nullptr);
  const float fit = bow->transform()->localScale().y;
  EXPECT_GT(fit, 1.0f);
  EXPECT_NEAR(string->widthMultiplier, 0.004f * fit, 0.004f * fit * 1e-4f);

  CB_Weapon* shield = spawn("u2");
  ASSERT_NE(shield, nullptr);
  auto* skin = dynamic_cast<engine::SkinnedMeshRenderer*>(shield->WeaponRenderer());
  ASSERT_NE(skin, nullptr) << "the shipped shield is drawn by a skinned renderer";
  ASSERT_EQ(skin->bones.size(), 2u);
  EXPECT_NE(skin->bones[1].Get(), nullptr) << "its rig's bones are found below it";
  EXPECT_EQ(skin->sortingOrder(), 30000);
  EXPECT_EQ(shield->transform()->localPosition(), engine::Vector3(0, -160, 0));
  EXPECT_EQ(shield->transform()->localScale(), engine::Vector3(2500, 2500, 2500));
  const engine::Quaternion tilt = shield->transform()->parent()->localRotation(), want = engine::Quaternion::Euler(255, 0, 0);
  EXPECT_NEAR(std::abs(tilt.x * want.x + tilt.y * want.y + tilt.z * want.z + tilt.w * want.w), 1.0f, 1e-4f);
  // The skinned renderer itself is shown (the tab keeps the whole view hidden while it changes unit).
  EXPECT_TRUE(skin->gameObject()->activeSelf());
  engine::Screen::ResetForTests();
}

// The tutorial reaches the experience tab's chosen list, the panel's first item row and the submit
// button by their ids on the raising page and on the older experience page, each reference driving
// the very button the tab listens to.
TEST_F(UnitBredPageTest, TheExperienceTabsFirstItemAndSubmitCarryTheTutorialsReferences) {
  struct Case {
    const char* url;
    const char* path;
    const char* id;
  } cases[] = {
      {"Lobby/Team/Bred", "ItemList", "CharExpLevelUp_InsertExpItemButton"},
      {"Lobby/Team/Bred", "ItemSelectPanel/Items/Content/Entry", "CharExpLevelUp_SelectTargetExpItemButton0"},
      {"Lobby/Team/Bred", "Submit", "UnitBred_ConfirmUpgradeButton"},
      {"Lobby/Team/Exp", "ItemList", "CharExpLevelUp_InsertExpItemButton"},
      {"Lobby/Team/Exp", "ItemSelectPanel/Items/Content/Entry", "CharExpLevelUp_SelectTargetExpItemButton0"},
      {"Lobby/Team/Exp", "Submit", "CharExpLevelUp_ConfirmExpUpgradeButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.id);
    CL_UnitBredPage* page = nullptr;
    if (std::string(c.url) == "Lobby/Team/Bred") {
      CUI_URL::Go(c.url, Params({{"UnitInvId", "u1"}, {"TabIndex", "0"}}));
      page = Settled(c.url);
    } else {
      CUI_URL::Go(c.url, Params({{"UnitInvId", "u1"}}));
      ASSERT_TRUE(StepUntil([&] {
        page = FindPage<CL_UnitExpPage>();
        return page && page->gameObject()->activeInHierarchy() && History().CurrentUrl().url == c.url &&
               !manager->IsAnyPageLoading() && !Loading();
      }));
    }
    ASSERT_NE(page, nullptr);
    auto* tab = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
    ASSERT_NE(tab, nullptr);
    engine::Transform* t = tab->transform()->Find(c.path);
    ASSERT_NE(t, nullptr);
    auto* ref = t->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->ID, c.id);
    EXPECT_NE(ref->Button(), nullptr);
    EXPECT_EQ(ref->Button(), t->gameObject()->GetComponent<CUI_UGUIButton>());
  }
}

// The item panel on both experience pages, walked as the experience chapters walk it, through the
// references the tutorial looks up: closed at first (its rows unregistered, the model shown), the
// insert reference opens it in the model's place, row 0 takes items through the quantity box (its
// answers found by the message-box ids), the panel's confirm closes it and gives the model back;
// the submit closes an open panel before it asks.
TEST_F(UnitBredPageTest, TheInsertButtonOpensTheItemPanelWhoseRowsTakeItemsAndWhoseConfirmClosesIt) {
  using Ref = QvTutorialCUIUGUIButtonRef;
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  for (const char* url : {"Lobby/Team/Bred", "Lobby/Team/Exp"}) {
    SCOPED_TRACE(url);
    CL_UnitBredPage* page = nullptr;
    if (std::string(url) == "Lobby/Team/Bred") {
      CUI_URL::Go(url, Params({{"UnitInvId", "u1"}, {"TabIndex", "0"}}));
      page = Settled(url);
    } else {
      CUI_URL::Go(url, Params({{"UnitInvId", "u1"}}));
      ASSERT_TRUE(StepUntil([&] {
        page = FindPage<CL_UnitExpPage>();
        return page && page->gameObject()->activeInHierarchy() && History().CurrentUrl().url == url &&
               !manager->IsAnyPageLoading() && !Loading();
      }));
    }
    ASSERT_NE(page, nullptr);
    auto* tab = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->itemSelectPanel.Get(), nullptr);
    // The older page holds its level-up popup from the start; the raising page loads it when needed.
    const auto popup = page->LevelUpPopupTemplate();
    EXPECT_EQ(popup != nullptr, std::string(url) == "Lobby/Team/Exp");
    if (popup) EXPECT_EQ(popup->name(), CL_UnitLevelUp::kTemplateId);
    QvTutorialRefCollector* refs = QvTutorialRefCollector::Instance();
    ASSERT_NE(refs, nullptr);
    EXPECT_FALSE(tab->ItemSelectPanelShown());
    EXPECT_TRUE(page->Unit3DWarp->activeSelf());
    EXPECT_EQ(refs->GetRef<Ref>("CharExpLevelUp_SelectTargetExpItemButton0"), nullptr) << "the rows wait inside the closed panel";

    Ref* insert = refs->GetRef<Ref>("CharExpLevelUp_InsertExpItemButton");
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->Button(), tab->itemListBtn.Get());
    insert->TriggerClickToRealButton();
    StepFrames(2);
    EXPECT_TRUE(tab->ItemSelectPanelShown());
    EXPECT_FALSE(page->Unit3DWarp->activeSelf()) << "the panel takes the model's place";
    ASSERT_FALSE(tab->Panel().empty());
    const std::string best = tab->Panel().front().itemId;
    const int32_t freeBefore = tab->Panel().front().free;
    ASSERT_GT(freeBefore, 1);

    Ref* row = refs->GetRef<Ref>("CharExpLevelUp_SelectTargetExpItemButton0");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(tab->itemSelectScrollView.Get(), nullptr);
    CL_UnitExp_ItemSelectPanel_ScrollViewItem* cell = tab->itemSelectScrollView->TryGetViewItem(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(row->Button(), cell->gameObject()->GetComponent<CUI_UGUIButton>()) << "the panel's first cell";
    row->TriggerClickToRealButton();
    ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; })) << "several free: the quantity box asks";
    StepFrames(60);
    // The chapter answers the box through its message-box id.
    Ref* yes = refs->GetRef<Ref>("MessageBoxYes");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->Button(), costBox()->Yes.Get());
    yes->TriggerClickToRealButton();
    ASSERT_TRUE(StepUntil([&] { return !tab->Chosen().empty(); }));
    EXPECT_EQ(tab->Chosen().front().ItemId, best);
    EXPECT_EQ(tab->Chosen().front().Quantity, 1);
    EXPECT_EQ(tab->Panel().front().free, freeBefore - 1);
    EXPECT_FALSE(tab->itemSelectPanelDarkOverlay->activeSelf()) << "more may still be added";
    EXPECT_NE(tab->expGainText->text().find(std::to_string(tab->Panel().front().expAmount)), std::string::npos)
        << tab->expGainText->text();

    ASSERT_NE(tab->itemSelectConfirmBtn.Get(), nullptr);
    tab->itemSelectConfirmBtn->SimulateClickOnce();
    EXPECT_FALSE(tab->ItemSelectPanelShown());
    EXPECT_TRUE(page->Unit3DWarp->activeSelf());
    EXPECT_EQ(refs->GetRef<Ref>("CharExpLevelUp_SelectTargetExpItemButton0"), nullptr);
    ASSERT_EQ(tab->Chosen().size(), 1u) << "closing keeps the chosen list";

    // Reopened, the panel still counts the chosen item out of the free ones.
    tab->itemListBtn->SimulateClickOnce();
    ASSERT_TRUE(tab->ItemSelectPanelShown());
    EXPECT_EQ(tab->Panel().front().free, freeBefore - 1);
    // The level-up closes the open panel before its confirmation; a no leaves the list as it was.
    tab->submitBtn->SimulateClickOnce();
    EXPECT_FALSE(tab->ItemSelectPanelShown());
    EXPECT_TRUE(page->Unit3DWarp->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; }));
    StepFrames(60);
    // The quantity box, still going, no longer answers to the ids: the id finds this box's answer.
    Ref* no = refs->GetRef<Ref>("MessageBoxNo");
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->Button(), costBox()->No.Get());
    no->TriggerClickToRealButton();
    ASSERT_TRUE(StepUntil([&] { return !page->Raising(); }));
    EXPECT_EQ(tab->Chosen().size(), 1u);
    // Leaving the page empties the list.
    page->Show(false, false);
    EXPECT_TRUE(tab->Chosen().empty());
    EXPECT_FALSE(tab->ItemSelectPanelShown());
  }
}

// Auto-pick starts with the kind whose free stock gives the most experience in all, not the kind
// whose single item gives the most; the panel keeps one pressable row for every kind the player holds.
TEST_F(UnitBredPageTest, AutoPickStartsWithTheLargestFreeStockAndEveryHeldKindHasItsRow) {
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  // The new player holds 5 elixirs (5000 each, 25000 in all) beside the potions (1000 each).
  const struct {
    int64_t potions;
    const char* first;
  } cases[] = {{40, "_Item_ExpPotion"}, {10, "_Item_ExpElixir"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.potions);
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_items SET quantity = ? WHERE player_id = ? AND item_id = '_Item_ExpPotion'").Bind(1, c.potions).Bind(2, player).Run();
    });
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "0"}}));
    CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
    ASSERT_NE(page, nullptr);
    auto* tab = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
    ASSERT_NE(tab, nullptr);
    tab->itemListBtn->SimulateClickOnce();
    ASSERT_TRUE(tab->ItemSelectPanelShown());
    ASSERT_EQ(tab->Panel().size(), 2u);
    StepFrames(2);
    for (size_t i = 0; i < tab->Panel().size(); ++i) {
      CL_UnitExp_ItemSelectPanel_ScrollViewItem* cell = tab->itemSelectScrollView->TryGetViewItem(static_cast<int32_t>(i));
      ASSERT_NE(cell, nullptr) << i;
      EXPECT_TRUE(cell->gameObject()->activeInHierarchy()) << i;
      ASSERT_NE(cell->InventoryItem->getItemData(), nullptr) << i;
      EXPECT_EQ(cell->InventoryItem->getItemData()->m_id, tab->Panel()[i].itemId);
    }
    ASSERT_FALSE(tab->PotionPriorities().empty());
    EXPECT_EQ(tab->PotionPriorities().front().itemId, c.first);
    tab->itemSelectAutoBtn->SimulateClickOnce();
    ASSERT_FALSE(tab->Chosen().empty());
    EXPECT_EQ(tab->Chosen().front().ItemId, c.first);
    page->Show(false, false);
    StepFrames(3);
  }
}

// A player holding every experience item of the sample finds a cell for each in the panel's scroll
// view, the last ones past its two rows reached by scrolling and taken by a tap as the first ones;
// the cells tell the double items and how many of each are chosen.
TEST_F(UnitBredPageTest, ThePanelsScrollViewHoldsACellForEveryExperienceItemHeld) {
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  const char* extra[] = {"_Item_ExpDrop", "_Item_ExpBrew", "_Item_ExpTonic", "_Item_ExpDraught", "_Item_Exp_aCrystal"};
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const char* id : extra) server::PlayerStore::Put(t, player, {"", id, "item", 0, 3, std::nullopt});
  });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "0"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitExp*>(page->subBredPages[0].Get());
  ASSERT_NE(tab, nullptr);
  tab->itemListBtn->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(tab->ItemSelectPanelShown());
  CL_UnitExp_ItemSelectPanel_ScrollView* view = tab->itemSelectScrollView.Get();
  ASSERT_NE(view, nullptr);
  // The panel lists the item table's experience items in its order: potion, elixir, then the five.
  const std::vector<std::string> ids{"_Item_ExpPotion", "_Item_ExpElixir", "_Item_ExpDrop", "_Item_ExpBrew",
                                     "_Item_ExpTonic", "_Item_ExpDraught", "_Item_Exp_aCrystal"};
  ASSERT_EQ(tab->Panel().size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(tab->Panel()[i].itemId, ids[i]);
  ASSERT_EQ(view->ItemModelsBase().size(), ids.size()) << "a cell for every entry";
  ASSERT_NE(view->Viewport.Get(), nullptr);
  EXPECT_GT(view->LayoutHeight(), view->Viewport->rect().height) << "more than the panel's rows: it scrolls";

  // The last cell stands below the panel until the view scrolls to it.
  const int32_t last = static_cast<int32_t>(ids.size()) - 1;
  view->ScrollToBottom(false);
  StepFrames(3);
  CL_UnitExp_ItemSelectPanel_ScrollViewItem* cell = view->TryGetViewItem(last);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->InventoryItem->getItemData()->m_id, "_Item_Exp_aCrystal");
  EXPECT_TRUE(cell->DoubleTag->activeSelf()) << "an _Item_Exp_a item is double on every unit";
  EXPECT_FALSE(cell->SelectedBase->activeSelf());
  auto* ref = QvTutorialRefCollector::Instance()->GetRef<QvTutorialCUIUGUIButtonRef>(
      "CharExpLevelUp_SelectTargetExpItemButton" + std::to_string(last));
  ASSERT_NE(ref, nullptr);
  ref->TriggerClickToRealButton();
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; })) << "three free: the quantity box asks";
  StepFrames(60);
  costBox()->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return !tab->Chosen().empty(); }));
  EXPECT_EQ(tab->Chosen().front().ItemId, "_Item_Exp_aCrystal");
  StepFrames(2);
  cell = view->TryGetViewItem(last);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->SelectedBase->activeSelf());
  EXPECT_EQ(cell->SelectedCount->text(), std::to_string(tab->Chosen().front().Quantity));
  // The chosen list shows the kind with its quantity; the cursor moved on to the next cell, and a
  // press on the kind takes it out whole, its items free again.
  ASSERT_NE(tab->ItemList.Get(), nullptr);
  ASSERT_EQ(tab->ItemList->ItemCount(), 1);
  CL_UnitExp_ItemListItem* chosen = tab->ItemList->GetElement(0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->gameObject()->activeSelf());
  ASSERT_TRUE(chosen->ItemView && chosen->ItemView->count);
  EXPECT_EQ(chosen->ItemView->count->text(), std::to_string(tab->Chosen().front().Quantity));
  ASSERT_NE(tab->itemListCursor.Get(), nullptr);
  const engine::Vector2 second = tab->itemListCursor->anchoredPosition();
  EXPECT_FLOAT_EQ(second.x - dynamic_cast<engine::RectTransform*>(chosen->transform())->anchoredPosition().x, tab->itemListItemSize.x);
  ASSERT_NE(chosen->ItemView->Button.Get(), nullptr);
  chosen->ItemView->Button->SimulateClickOnce();
  EXPECT_TRUE(tab->Chosen().empty());
  EXPECT_EQ(tab->Panel().back().free, 3);
  EXPECT_EQ(tab->ItemList->ItemCount(), 0);
  EXPECT_FLOAT_EQ(tab->itemListCursor->anchoredPosition().x, second.x - tab->itemListItemSize.x);
  // The sample doubles the potion for shields only: Aria's sword takes it plainly.
  view->ScrollToTop(false);
  StepFrames(3);
  ASSERT_NE(view->TryGetViewItem(0), nullptr);
  EXPECT_FALSE(view->TryGetViewItem(0)->DoubleTag->activeSelf());
}

// The older experience page's and the upgrade page's unit slots and the upgrade's submit carry the
// ids the tutorial points at, on the buttons the pages listen to.
TEST_F(UnitBredPageTest, TheUnitSlotsAndTheUpgradeButtonCarryTheTutorialsReferences) {
  struct Case {
    const char* url;
    const char* path;
    const char* id;
  } cases[] = {
      {"Lobby/Team/Exp", "UnitSlot", "CharExpLevelUp_SelectCharButton"},
      {"Lobby/Team/Upgrade", "UnitSlot", "CharSkillLevelUp_SelectCharButton"},
      {"Lobby/Team/Upgrade", "Submit", "CharLevelUp_UpgradeNowButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.id);
    CUI_URL::Go(c.url, Params({{"UnitInvId", "u1"}}));
    engine::MonoBehaviour* page = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      if (std::string(c.url) == "Lobby/Team/Exp")
        page = FindPage<CL_UnitExpPage>();
      else
        page = FindPage<CL_UnitUpgradePage>();
      return page && page->gameObject()->activeInHierarchy() && History().CurrentUrl().url == c.url &&
             !manager->IsAnyPageLoading() && !Loading();
    }));
    engine::Transform* t = page->transform()->Find(c.path);
    ASSERT_NE(t, nullptr);
    auto* ref = t->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->ID, c.id);
    EXPECT_NE(ref->Button(), nullptr);
    EXPECT_EQ(ref->Button(), t->gameObject()->GetComponent<CUI_UGUIButton>());
  }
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
  // The sword unit is far below its cap: the panel's auto-pick takes every elixir and potion held.
  tab->itemListBtn->SimulateClickOnce();
  ASSERT_TRUE(tab->ItemSelectPanelShown());
  tab->itemSelectAutoBtn->SimulateClickOnce();
  ASSERT_EQ(tab->Chosen().size(), 2u);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  const int32_t cost = unit->CoinNeededForLevelUp(tab->Chosen());
  const int32_t gain = unit->ExpFromItem(tab->Chosen());
  EXPECT_EQ(gain, 5 * 5000 + 20 * 1000);
  // The previewed level moves up one level at a time to the level the items reach; the preview
  // bar starts each level empty and moves toward full before the next one (a step of these few
  // levels is shorter than the fill, so it never quite gets there).
  const int32_t target = std::min(CPlayerInfo::GetUnitLevelFromTotalExp(unit->TotalExp() + gain), unit->MaxLevel());
  ASSERT_GT(target, unit->GetLevel().m_UnitLevel + 2);
  EXPECT_LT(tab->PreviewedLevel(), target);
  CUI_ProgressBar* previewBar = tab->StatusBox ? tab->StatusBox->ExpBarComparison.Get() : nullptr;
  ASSERT_TRUE(previewBar && previewBar->ProgressTransform && previewBar->MaxWidth > 0.0f);
  auto previewWidth = [&] { return previewBar->ProgressTransform->sizeDelta().x / previewBar->MaxWidth; };
  int32_t seen = tab->PreviewedLevel(), steps = 0;
  float fullest = 0.0f;
  ASSERT_TRUE(StepUntil([&] {
    if (tab->PreviewedLevel() != seen) {
      EXPECT_EQ(tab->PreviewedLevel(), seen + 1) << "one level per step";
      seen = tab->PreviewedLevel();
      ++steps;
      if (seen < target) {
        EXPECT_LT(previewWidth(), 0.5f) << "level " << seen << " starts the bar empty";
      }
      EXPECT_GT(fullest, 0.2f) << "the bar filled quickly during level " << seen - 1;
      fullest = 0.0f;
    }
    fullest = std::max(fullest, previewWidth());
    return seen == target;
  }));
  EXPECT_GT(steps, 1);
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
  // The level-up popup comes over the page's canvases.
  CL_UnitLevelUp* popup = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    auto popups = engine::GameObject::FindObjectsOfType<CL_UnitLevelUp>(false);
    popup = popups.empty() ? nullptr : popups.front();
    return popup != nullptr;
  }));
  engine::Canvas* canvas = popup->gameObject()->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), 1);
}

TEST_F(UnitBredPageTest, TheUpgradePagesSkillBoxColoursTheLevelsTheUpgradeChanges) {
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u1"}}));
  CL_UnitUpgradePage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = FindPage<CL_UnitUpgradePage>();
    return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(3);
  CL_SkillBox* box = page->SkillBox.Get();
  ASSERT_NE(box, nullptr);
  auto loc = [](const char* id) { return CLocalizationManager::GetString(std::string_view(id)); };
  // The preview shows every skill one level up: the property that opens at its level 2 and the
  // defense skill appear, their levels orange; the break, unchanged, keeps white and shows none.
  EXPECT_EQ(box->Text("Passive/Title"), loc("BuffDesc._Buff_Passive01.Name"));
  EXPECT_EQ(box->Text("Property/Title") + box->Text("Property/Level"), loc("BuffDesc._Buff_PropertyFocus.Name"));
  EXPECT_EQ(box->TextColor("Property/Level"), CL_SkillBox::kChangedLevel);
  EXPECT_EQ(box->TextColor("Active/Level"), CL_SkillBox::kChangedLevel);
  EXPECT_EQ(box->Text("Break/Title"), loc("UnitDetail.NoBreak"));
  EXPECT_EQ(box->TextColor("Break/Level"), CL_SkillBox::kSameLevel);
  EXPECT_TRUE(box->defenseSet);
  EXPECT_EQ(box->Text("Defense/Info/BattleStyle"), loc("DefenseInfo.BattleStyle.Aggressive"));
  EXPECT_EQ(box->Text("Defense/Info/ActionCount"), loc("DefenseInfo.ActionCount.1CardPerRound"));
  // The upgrade's materials, one row each with what the player holds.
  auto* u1 = page->InvUnit().get();
  ASSERT_NE(u1, nullptr);
  auto material = u1->GetSkillUpMaterial(CPlayerInfo::CUnitInventory::Unit::ESkillType::SKILL);
  ASSERT_TRUE(material && !material->Items.empty());
  ASSERT_NE(page->ItemList.Get(), nullptr);
  ASSERT_EQ(page->ItemList->ItemCount(), static_cast<int32_t>(material->Items.size()));
  CL_UnitUpgrade_ItemListItem* row = page->ItemList->GetElement(0);
  EXPECT_EQ(row->cost->text(), std::to_string(material->Items[0].Quantity));
  EXPECT_EQ(row->ItemView->Text(), std::to_string(CL_UnitRaisingViews::Held(material->Items[0].ItemId)));
}

// The upgrade's skill box shows the active skill's facts grid under its text, as the unit detail
// does, in room of its own: clear of the title, level, description and charge.
TEST_F(UnitBredPageTest, TheUpgradePagesActiveSkillShowsItsFactsGridClearOfItsTexts) {
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u1"}}));
  CL_UnitUpgradePage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = FindPage<CL_UnitUpgradePage>();
    return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(3);
  CL_SkillBox* box = page->SkillBox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->activeSet);
  actiondesctest::ExpectShownInsideAndClear(box->ActionDescription.Get(), box->transform()->Find("Active"),
                                            {"Title", "Level", "Desc", "CD"});
  // The slash skill hits with the body: its physical number stands.
  ASSERT_TRUE(box->ActionDescription->PhysicalDamage);
  EXPECT_TRUE(box->ActionDescription->PhysicalDamage->gameObject()->activeSelf());
  // The boxes below keep clear of the taller active box.
  EXPECT_FALSE(actiondesctest::Overlap(actiondesctest::CanvasBox(box->transform()->Find("Active")),
                                       actiondesctest::CanvasBox(box->transform()->Find("Passive"))));
}

TEST_F(UnitBredPageTest, EachUpgradeTabShowsItsLevelsInItsOwnWordsUnderItsRibbonAndIcon) {
  // Aria's second passive is at its highest level; her other skills at 1.
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_units SET passive2 = 5 WHERE player_id = ? AND inv_id = 'u1'").Bind(1, player).Run();
  });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u1"}}));
  CL_UnitUpgradePage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = FindPage<CL_UnitUpgradePage>();
    return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(3);
  // Shown: the help of this page, and the show clip at its shown end (run backwards when animated).
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->IntructionBtn.Get(), nullptr);
  EXPECT_EQ(top->IntructionBtn->Category(), "Character");
  EXPECT_EQ(top->IntructionBtn->PageName(), "SkillUpgrade");
  ASSERT_NE(page->animController(), nullptr);
  EXPECT_EQ(page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  page->Show(true, true);
  EXPECT_EQ(page->animController()->speed(), -1.0f);
  ASSERT_NE(page->SkillIcon.Get(), nullptr);
  ASSERT_NE(page->SkillRibbon.Get(), nullptr);
  auto spriteOf = [](CUI_UGUIAtlasSpriteAssigner* a) { return a->GetSpriteName(); };
  auto syntax = [](const char* id, int32_t level) { return CLocalizationManager::GetFormattedString(id, {level}); };
  const struct {
    int32_t tab;
    const char* syntaxId;
    const char* icon;
    const char* ribbon;
    int32_t now;
  } tabs[] = {{1, "Lobby.TeamFormation.UnitUpgrade.ActiveLevel", "UI_SkillUpgrade_Icon_Active", "UI_SkillUpgrade_Ribbon_Active", 1},
              {2, "Lobby.TeamFormation.UnitUpgrade.Passive1Level", "UI_SkillUpgrade_Icon_Passive1", "UI_SkillUpgrade_Ribbon_Passive1", 1},
              {3, "Lobby.TeamFormation.UnitUpgrade.Passive2Level", "UI_SkillUpgrade_Icon_Passive2", "UI_SkillUpgrade_Ribbon_Passive2", 5},
              {4, "Lobby.TeamFormation.UnitUpgrade.DefenseLevel", "UI_SkillUpgrade_Icon_Defense", "UI_SkillUpgrade_Ribbon_Defense", 1}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    page->TabButtons[static_cast<size_t>(t.tab)]->SimulateClickOnce();
    StepFrames(1);
    EXPECT_NE(syntax(t.syntaxId, t.now), t.syntaxId) << "the sample has the text";
    EXPECT_EQ(page->beforeSkillText->text(), syntax(t.syntaxId, t.now));
    EXPECT_NE(page->afterSkillText->text().find(syntax(t.syntaxId, std::min(t.now + 1, 5))), std::string::npos);
    EXPECT_EQ(spriteOf(page->SkillIcon.Get()), t.icon);
    EXPECT_EQ(spriteOf(page->SkillRibbon.Get()), t.ribbon);
    // The highest level has nothing after it: no after text, no preview, no upgrade.
    const bool max = t.now == 5;
    EXPECT_EQ(page->afterSkillText->gameObject()->activeSelf(), !max);
    EXPECT_EQ(page->ShowAfterBtn->gameObject()->activeSelf(), !max);
    EXPECT_EQ(page->SubmitBtnDisabled->activeSelf(), true) << "below the unit level the skill needs, or at its highest";
  }
  // Without a unit: no level texts and the sprites of tab 0.
  page->SetUnit("", false);
  EXPECT_EQ(page->TabIndex(), 0);
  EXPECT_EQ(page->beforeSkillText->text(), "");
  EXPECT_EQ(spriteOf(page->SkillIcon.Get()), "UI_SkillUpgrade_Icon_None");
  EXPECT_EQ(spriteOf(page->SkillRibbon.Get()), "UI_SkillUpgrade_Ribbon_None");
  page->Show(false, true);
  EXPECT_EQ(page->animController()->speed(), 1.0f);
}

// On the shipped hub an opened raising entry shines until the player first uses it; an entry
// still locked does not.
TEST_F(UnitBredPageTest, AnOpenedButUnusedRaisingEntryShinesOnTheHub) {
  auto own = [](const char* flag) { lobby_testing::OwnFlag(flag); };
  own("_Flag_UnlockAddExp");
  CUI_URL::Go("Lobby/Team", nullptr);
  CL_TeamPage* hub = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    hub = FindPage<CL_TeamPage>();
    return hub && hub->Main && hub->Main->activeInHierarchy() && !manager->IsAnyPageLoading();
  }));
  CL_SubPageList* list = hub->SubPageList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ButtonList.size(), 3u);
  auto focusOf = [&](size_t i) -> CL_NewFunctionFocus* {
    CL_SubPageList_SubPageButton* button = list->ButtonList[i].Get();
    return button && !button->Focus.empty() ? button->Focus.front().Get() : nullptr;
  };
  ASSERT_NE(focusOf(1), nullptr) << "the raising entry carries its highlight";
  ASSERT_NE(focusOf(2), nullptr) << "so does the skill upgrade entry";
  StepFrames(40);
  EXPECT_TRUE(focusOf(1)->IsShown()) << "opened and not used yet";
  EXPECT_FALSE(focusOf(2)->IsShown()) << "still locked";
  own("_Flag_EnteredAddExp");
  StepFrames(40);
  EXPECT_FALSE(focusOf(1)->IsShown()) << "used once: the highlight goes";
}

TEST_F(UnitBredPageTest, TheHubsEntriesSlideInLockedOnesExplainThemselvesAndTheBubbleFadesOut) {
  // The picture comes through the scene's cache, as in the lobby's scene.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  CUI_URL::Go("Lobby/Team", nullptr);
  CL_TeamPage* hub = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    hub = FindPage<CL_TeamPage>();
    return hub && hub->Main && hub->Main->activeInHierarchy() && !manager->IsAnyPageLoading();
  }));
  CL_SubPageList* list = hub->SubPageList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ButtonList.size(), CL_TeamPage::Entries().size());
  // A fresh player has neither raising flag: only the unit list is open, each entry names itself.
  const bool lockedWanted[] = {false, true, true};
  for (size_t i = 0; i < list->ButtonList.size(); ++i) {
    CL_SubPageList_SubPageButton* button = list->ButtonList[i].Get();
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(CL_TeamPage::Entries()[i].key);
    EXPECT_EQ(button->IsLocked(), lockedWanted[i]);
    ASSERT_NE(button->Lock.Get(), nullptr);
    EXPECT_EQ(button->Lock->activeSelf(), lockedWanted[i]);
    EXPECT_EQ(button->buttonNameOn->text(),
              CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "TeamFormation", "Main", CL_TeamPage::Entries()[i].key}));
  }
  // The NPC greets the player.
  CUI_Dialog* dialog = hub->Dialog.Get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->gameObject()->activeInHierarchy());
  EXPECT_EQ(dialog->Name->text(), CLocalizationManager::GetString(std::string_view("Unit._Unit_c0003.Name")));
  ASSERT_TRUE(StepUntil([&] {
    return dialog->Message->text() == CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.Main.Dialog"));
  })) << "the line is typed in whole";
  // She stands beside the entries as her full picture, no word in its place.
  engine::Transform* npc = hub->transform()->Find("Main/Npc");
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->gameObject()->GetComponent<engine::Text>(), nullptr);
  auto* picture = npc->gameObject()->GetComponent<engine::Image>();
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(StepUntil([&] { return picture->sprite() != nullptr; })) << "the NPC's picture loads";
  EXPECT_EQ(picture->sprite()->name, "full_Unit_c0003");
  EXPECT_EQ(picture->color(), engine::Color::white());
  // A press of a locked entry explains the unlock condition and opens nothing.
  list->ButtonList[1]->Button->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  StepFrames(30);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team");
  CGlobalManager::UIUtility()->OpenBoxes().front()->Ok->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] { return CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  // Shown with its animation, the entries' faces start off to the side and slide in one after
  // another: the first arrives before the last.
  hub->Show(true, true);
  engine::Transform* first = list->ButtonList.front()->transition.Get();
  engine::Transform* last = list->ButtonList.back()->transition.Get();
  ASSERT_TRUE(first && last && list->on && list->off);
  hub->Show(false, false);
  EXPECT_FLOAT_EQ(last->localPosition().x, list->off->localPosition().x);
  hub->Show(true, true);
  StepFrames(30);
  EXPECT_FLOAT_EQ(first->localPosition().x, list->on->localPosition().x);
  EXPECT_NE(last->localPosition().x, list->on->localPosition().x);
  StepFrames(30);
  EXPECT_FLOAT_EQ(last->localPosition().x, list->on->localPosition().x);
  // Leaving the hub fades the bubble out, then puts it away.
  ASSERT_TRUE(StepUntil([&] { return dialog->Message->text() == CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.Main.Dialog")); }));
  StepFrames(60);
  hub->Show(false, true);
  StepFrames(6);
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  EXPECT_LT(dialog->Message->color().a, 1.0f);
  EXPECT_GT(dialog->Message->color().a, 0.0f);
  StepFrames(30);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

TEST_F(UnitBredPageTest, EachSkillRaiseAnnouncesItsKindForTheUnitOnOneKeptAnnouncement) {
  // Aria at unit level 40 with manuals and coins to spare can raise each of her four skills once.
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_units SET total_exp = ? WHERE player_id = ? AND inv_id = 'u1'")
        .Bind(1, static_cast<int64_t>(CPlayerInfo::GetTotalExplFromLevel(40)))
        .Bind(2, player)
        .Run();
    t.Prepare("UPDATE user_items SET quantity = 50000 WHERE player_id = ? AND item_id IN ('_Item_GCoin_001', '_Item_Manual_Sword')")
        .Bind(1, player)
        .Run();
  });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  using Type = QvCharSkillLevelUpPrefab::Data::Type;
  using Up = CL_UnitUpgradePage::EUpgradeType;
  auto costBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  const struct {
    Up kind;
    Type announced;
  } cases[] = {{Up::Property, Type::P2}, {Up::ActiveSkill, Type::Active}, {Up::DefenseSkill, Type::Defense}, {Up::PassiveSkill, Type::P1}};
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u1"}, {"UpgradeType", CL_UnitUpgradePage::UpgradeTypeName(cases[0].kind)}}));
  CL_UnitUpgradePage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = FindPage<CL_UnitUpgradePage>();
    return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(3);
  QvCharSkillLevelUpPrefab* kept = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(CL_UnitUpgradePage::UpgradeTypeName(c.kind));
    const int32_t tab = static_cast<int32_t>(c.kind);
    ASSERT_NE(page->TabButtons[static_cast<size_t>(tab)].Get(), nullptr);
    page->TabButtons[static_cast<size_t>(tab)]->SimulateClickOnce();
    ASSERT_EQ(page->UpgradeType(), c.kind);
    const int32_t before = CL_UnitUpgradePage::KindOf(c.kind)->level(*page->InvUnit());
    ASSERT_TRUE(page->Validate(true));
    page->SubmitBtn->SimulateClickOnce();
    ASSERT_TRUE(StepUntil([&] { return costBox() != nullptr; }));
    StepFrames(60);
    costBox()->Yes->SimulateClickOnce();
    // The announcement plays for the raised unit and kind, over the level the reply gave.
    ASSERT_TRUE(StepUntil([&] {
      QvCharSkillLevelUpPrefab* a = page->charSkillLevelUpPrefabInstance.Get();
      return a && a->IsRunning();
    }));
    QvCharSkillLevelUpPrefab* shown = page->charSkillLevelUpPrefabInstance.Get();
    if (!kept) kept = shown;
    EXPECT_EQ(shown, kept) << "every raise reuses the one announcement";
    EXPECT_EQ(QvCharSkillLevelUpPrefab::AllInstance().size(), 1u);
    EXPECT_EQ(shown->_DataCache.charID, "_Unit_Aria");
    EXPECT_EQ(shown->_DataCache.skillType, c.announced);
    EXPECT_TRUE(page->charSkillLevelUpPrefabInstanceShow);
    EXPECT_EQ(CL_UnitUpgradePage::KindOf(c.kind)->level(*page->InvUnit()), before + 1);
    // Only the raised kind's parts of the two skill panels show.
    engine::Transform* root = shown->transform();
    const char* parts[] = {"Active", "Passive", "Property", "Defense"};
    for (int32_t i = 0; i < 4; ++i)
      for (const char* box : {"Content/SkillBoxOld/", "Content/SkillBox/"}) {
        engine::Transform* part = root->Find(std::string(box) + parts[i]);
        ASSERT_NE(part, nullptr) << box << parts[i];
        EXPECT_EQ(part->gameObject()->activeSelf(), i == static_cast<int32_t>(c.announced)) << box << parts[i];
      }
    // A defense raise shows the defense skill in both panels.
    if (c.announced == Type::Defense) {
      const std::string none = CLocalizationManager::GetString(std::string_view("UnitDetail.NoDefense"));
      ASSERT_NE(shown->skillBox.Get(), nullptr);
      EXPECT_NE(shown->skillBox->Text("Defense/Title"), none);
      EXPECT_NE(shown->skillBoxOld->Text("Defense/Title"), none);
    }
    // The closing tap on the darkened frame ends it, which clears the page's flag.
    ASSERT_TRUE(StepUntil([&] {
      if (engine::Transform* tint = root->Find("AllRoot/Tint"); tint && tint->gameObject()->activeInHierarchy())
        if (auto* b = tint->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
      return !page->charSkillLevelUpPrefabInstanceShow;
    }));
    EXPECT_FALSE(shown->IsRunning());
  }
}

TEST_F(UnitBredPageTest, ASkillRaiseRefusedByTheServerLeavesItsEffectsOnTheModelUntilTheNextRaiseSucceeds) {
  // Aria can raise her active skill as far as the client knows; the server is told otherwise.
  const int64_t player = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  auto setCoins = [&](int64_t coins) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_items SET quantity = ? WHERE player_id = ? AND item_id = '_Item_GCoin_001'").Bind(1, coins).Bind(2, player).Run();
    });
  };
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_units SET total_exp = ? WHERE player_id = ? AND inv_id = 'u1'")
        .Bind(1, static_cast<int64_t>(CPlayerInfo::GetTotalExplFromLevel(40)))
        .Bind(2, player)
        .Run();
    t.Prepare("UPDATE user_items SET quantity = 50000 WHERE player_id = ? AND item_id IN ('_Item_GCoin_001', '_Item_Manual_Sword')")
        .Bind(1, player)
        .Run();
  });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  using Up = CL_UnitUpgradePage::EUpgradeType;
  CUI_URL::Go("Lobby/Team/Upgrade", Params({{"UnitInvId", "u1"}, {"UpgradeType", CL_UnitUpgradePage::UpgradeTypeName(Up::ActiveSkill)}}));
  CL_UnitUpgradePage* page = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    page = FindPage<CL_UnitUpgradePage>();
    return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(3);
  auto machine = page->UpgradeMachine;
  ASSERT_EQ(machine, page->ActiveSkillUpgrade);
  ASSERT_FALSE(machine->UpgradeChar_3DVFXList.empty());
  ASSERT_FALSE(machine->UpgradeCharFail_3DVFXList.empty());
  engine::Transform* spawnParent = page->Unit3DController->SpawnParent();
  ASSERT_NE(spawnParent, nullptr);
  // The live copies on the model, by the template they were made from.
  auto onModel = [&](const std::vector<engine::Ref<engine::GameObject>>& templates) {
    int32_t n = 0;
    for (const auto& spawned : machine->spawnedVFXGOToClear)
      if (engine::GameObject* go = spawned.Get(); go && go->activeInHierarchy() && go->transform()->parent() == spawnParent)
        for (const auto& t : templates) n += go->name().starts_with(t->name());
    return n;
  };
  auto top = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? overlay->GetLastItem() : nullptr;
  };
  auto submitAndConfirm = [&] {
    ASSERT_TRUE(page->Validate(true));
    page->SubmitBtn->SimulateClickOnce();
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<CUI_CostBox*>(top()) != nullptr; }));
    StepFrames(60);
    dynamic_cast<CUI_CostBox*>(top())->Yes->SimulateClickOnce();
  };
  setCoins(0);
  submitAndConfirm();
  ASSERT_TRUE(StepUntil([&] { return dynamic_cast<CUI_MessageBox*>(top()) != nullptr && !Loading(); }));
  StepFrames(3);
  const int32_t failure = static_cast<int32_t>(machine->UpgradeCharFail_3DVFXList.size());
  EXPECT_EQ(onModel(machine->UpgradeCharFail_3DVFXList), failure);
  StepFrames(200);  // a failure's effects have no timer
  EXPECT_EQ(onModel(machine->UpgradeCharFail_3DVFXList), failure);
  dynamic_cast<CUI_MessageBox*>(top())->Ok->SimulateClickOnce();
  StepFrames(30);

  setCoins(50000);
  std::vector<engine::Ref<engine::GameObject>> failed = machine->spawnedVFXGOToClear;
  submitAndConfirm();
  ASSERT_TRUE(StepUntil([&] { return onModel(machine->UpgradeChar_3DVFXList) > 0; }));
  for (const auto& f : failed) EXPECT_FALSE(f) << "the success takes the failure's effects away";
  EXPECT_EQ(onModel(machine->UpgradeCharFail_3DVFXList), 0);
  std::vector<engine::Ref<engine::GameObject>> succeeded = machine->spawnedVFXGOToClear;
  StepFrames(150);  // past the success's own 2 s
  EXPECT_TRUE(machine->spawnedVFXGOToClear.empty());
  for (const auto& f : succeeded) EXPECT_FALSE(f);
  EXPECT_FALSE(machine->loader) << "every clear lets the voice set go";

  // A refusal before leaving: showing the page again starts it clean.
  setCoins(0);
  submitAndConfirm();
  ASSERT_TRUE(StepUntil([&] { return dynamic_cast<CUI_MessageBox*>(top()) != nullptr && !Loading(); }));
  dynamic_cast<CUI_MessageBox*>(top())->Ok->SimulateClickOnce();
  StepFrames(3);
  ASSERT_EQ(onModel(machine->UpgradeCharFail_3DVFXList), failure);
  page->Show(true, false);
  StepFrames(2);
  EXPECT_EQ(onModel(machine->UpgradeCharFail_3DVFXList), 0);
}

TEST_F(UnitBredPageTest, TheOlderPagesRaiseOneWayEachAndTheirShortcutsLeadToEachOther) {
  // The hub's own button leads to the older raise menu.
  CUI_URL::Go("Lobby/Team", nullptr);
  CL_TeamPage* hub = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    hub = FindPage<CL_TeamPage>();
    return hub && hub->Main && hub->Main->activeInHierarchy() && !manager->IsAnyPageLoading();
  }));
  ASSERT_NE(hub->RaiseMenuBtn.Get(), nullptr);
  hub->RaiseMenuBtn->SimulateClickOnce();
  CL_TeamRaisePage* menu = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    menu = FindPage<CL_TeamRaisePage>();
    return menu && menu->Main && menu->Main->activeInHierarchy() && !manager->IsAnyPageLoading();
  }));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/TeamRaise");
  EXPECT_FALSE(hub->Main->activeInHierarchy()) << "the hub's entries give way to the menu";
  ASSERT_NE(CL_Tarnwick_CameraControl::Instance(), nullptr);
  EXPECT_EQ(CL_Tarnwick_CameraControl::Instance()->CurrentPage(),
            static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::TeamGrowth));
  // A fresh player has no skill upgrades yet: the lock shows and the button explains itself.
  ASSERT_NE(menu->CharUpgradeBtnLock.Get(), nullptr);
  EXPECT_TRUE(menu->CharUpgradeBtnLock->activeSelf());
  // The experience button opens the older level-up page, which asks for a unit first.
  menu->PressExp();
  ASSERT_TRUE(StepUntil([&] {
    return History().CurrentUrl().url == "Lobby/Team/TeamRaise/Exp/SelectUnit" && CUnitSelectPage::Instance() &&
           !manager->IsAnyPageLoading() && !Loading();
  })) << History().CurrentUrl().url;
  // Reached directly with a unit, the older level-up page shows its one tab for it.
  CUI_URL::Go("Lobby/Team/Exp", Params({{"UnitInvId", "u1"}}));
  CL_UnitExpPage* exp = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    exp = FindPage<CL_UnitExpPage>();
    return exp && exp->gameObject()->activeInHierarchy() && History().CurrentUrl().url == "Lobby/Team/Exp" &&
           !manager->IsAnyPageLoading() && !Loading();
  })) << History().CurrentUrl().url << " " << (exp != nullptr) << " " << (exp && exp->gameObject()->activeInHierarchy());
  EXPECT_EQ(exp->CurrentInvId(), "u1");
  EXPECT_EQ(exp->CurrentTab(), 0);
  auto* expTab = dynamic_cast<CL_UnitBredPage_UnitExp*>(exp->subBredPages[0].Get());
  ASSERT_NE(expTab, nullptr);
  EXPECT_TRUE(expTab->gameObject()->activeInHierarchy());
  // Only units below their cap are offered; the star page offers units below five stars.
  EXPECT_TRUE(CL_UnitExpPage::UnitBelowCap("u1"));
  EXPECT_FALSE(CL_UnitExpPage::UnitBelowCap("no-such-unit"));
  EXPECT_TRUE(CL_UnitStarPage::UnitBelowFiveStars("u2"));
  // The experience tab's shortcut on the older page opens the older star page with the unit.
  ASSERT_NE(expTab->shortcutBtn.Get(), nullptr);
  expTab->shortcutBtn->SimulateClickOnce();
  CL_UnitStarPage* star = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    star = FindPage<CL_UnitStarPage>();
    return star && star->gameObject()->activeInHierarchy() && History().CurrentUrl().url == "Lobby/Team/Star" &&
           !manager->IsAnyPageLoading() && !Loading();
  })) << History().CurrentUrl().url;
  EXPECT_EQ(star->CurrentInvId(), "u1");
  EXPECT_EQ(star->CurrentTab(), 1);

  // At 5 stars the older star page greys its preview toggle out and shows the plain unit; a unit
  // below 5 stars gets the toggle back, left on the plain view.
  auto* starTab = dynamic_cast<CL_UnitBredPage_UnitStar*>(star->subBredPages[1].Get());
  ASSERT_NE(starTab, nullptr);
  ASSERT_NE(star->ShowBtnDisabled.Get(), nullptr) << "the shipped star page has no greyed toggle";
  EXPECT_FALSE(star->ShowBtnDisabled->activeSelf());
  auto starUnit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  ASSERT_NE(starUnit, nullptr);
  const int32_t extraStars = starUnit->ExtraStarLevel();
  star->isPreviewingUnit = true;
  starUnit->ExtraStarLevel(5 - starUnit->UnitData()->DefualtStar());
  starTab->SetUnit("u1");
  EXPECT_TRUE(star->ShowBtnDisabled->activeSelf());
  EXPECT_FALSE(star->isPreviewingUnit);
  EXPECT_FALSE(star->beforeBtn->gameObject()->activeSelf());
  EXPECT_FALSE(star->afterBtn->gameObject()->activeSelf());
  starUnit->ExtraStarLevel(extraStars);
  starTab->SetUnit("u1");
  EXPECT_FALSE(star->ShowBtnDisabled->activeSelf());
  EXPECT_FALSE(star->isPreviewingUnit);
  EXPECT_TRUE(star->beforeBtn->gameObject()->activeSelf() || star->afterBtn->gameObject()->activeSelf());

  // The older star page loads the unit's voice set itself and hands a "Level Up" line to its
  // viewer (which, with no model in this fixture, says so and plays nothing); the next raise's
  // clear lets the loader go, and a set that arrives after the clear is handed to nobody.
  CL_UnitDetail_3DController* viewer = star->Unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  const std::string handed = "unit GameObject not found, abort play CV & dialog & face animation";
  {
    engine::LogCapture log;
    star->PlayRaiseVoice("Level Up");
    EXPECT_TRUE(star->HoldsVoiceSetLoader());
    ASSERT_TRUE(StepUntil([&] { return log.Contains(handed); }));
    star->ClearVFX();
    EXPECT_FALSE(star->HoldsVoiceSetLoader());
  }
  {
    engine::LogCapture log;
    star->PlayRaiseVoice("Level Up");
    star->ClearVFX();
    StepFrames(30);
    EXPECT_FALSE(log.Contains(handed));
    // A voice id the set lacks hands nothing either.
    star->PlayRaiseVoice("No Such Line");
    StepFrames(30);
    EXPECT_FALSE(log.Contains(handed));
  }
}

// The viewer asks for its model as close-ups want it: acting as a character, on the viewer's own
// layer, lit by the viewer's light alone (model and weapon), with the outline fixes and the finest
// detail. A model whose load fails stops there: nothing is spawned and nothing shown.
TEST_F(UnitBredPageTest, TheViewerAsksForACloseUpModelAndStopsWhenItsLoadFails) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  CL_UnitDetail_3DController* viewer = page->Unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  ASSERT_NE(unit, nullptr);
  auto known = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false);
  ASSERT_NE(known, nullptr);
  auto missing = std::make_shared<CB_UnitData>(*known);
  missing->m_prefabId = "NoSuchModelAnywhere";
  constexpr int32_t kViewerLayer = 1 << 9;
  viewer->targetLayer = kViewerLayer;
  engine::LogCapture log;
  viewer->StartCoroutine(viewer->SetUp(missing, unit));
  ASSERT_TRUE(StepUntil([&] { return log.Contains("UnitSpawner.LoadAllAsset() done"); }));
  StepFrames(3);

  const CB_UnitSpawner::SpawnParam& asked = viewer->LastSpawnParam();
  EXPECT_EQ(asked.UnitData, missing);
  EXPECT_EQ(asked.AnimationMode, CB_UnitSpawner::EAnimationMode::CHARACTER);
  EXPECT_EQ(asked.LayerMask, std::optional<int32_t>(kViewerLayer));
  EXPECT_TRUE(asked.SpawnWeapon);
  const struct {
    const char* name;
    std::optional<float> value;
  } lights[] = {{"IgnoreLightProbePercentage", asked.IgnoreLightProbePercentage},
                {"IgnoreVertexLightPercentage", asked.IgnoreVertexLightPercentage},
                {"WeaponIgnoreLightProbePercentage", asked.WeaponIgnoreLightProbePercentage},
                {"WeaponIgnoreVertexLightPercentage", asked.WeaponIgnoreVertexLightPercentage}};
  for (const auto& l : lights) EXPECT_EQ(l.value, std::optional<float>(1.0f)) << l.name;
  const struct {
    const char* name;
    std::optional<bool> value;
  } flags[] = {{"ShouldReduceCharFaceAreaEdgeOutlineArtifact", asked.ShouldReduceCharFaceAreaEdgeOutlineArtifact},
               {"ShouldFixCharOutlineByVertexTextureRead", asked.ShouldFixCharOutlineByVertexTextureRead},
               {"ShouldForceHighestQualityLOD", asked.ShouldForceHighestQualityLOD}};
  for (const auto& f : flags) EXPECT_EQ(f.value, std::optional<bool>(true)) << f.name;

  EXPECT_TRUE(log.Contains("success: False"));
  EXPECT_FALSE(log.Contains("spawnedGameObject == null")) << "a failed load went on to spawn";
  EXPECT_FALSE(viewer->lastLoadingResult());
  EXPECT_EQ(viewer->UnitView(), nullptr);
  viewer->targetLayer = 0;
}

// A set-up with nothing to show (no unit data, or a unit without its asset record) leaves the
// model on the stage; only the empty set-up takes it away, and the stage keeps running.
TEST_F(UnitBredPageTest, OnlyTheEmptySetUpTakesTheViewersModelAway) {
  CL_UnitDetail_3DController* viewer = ViewerOnTheFirstUnit();
  ASSERT_NE(viewer, nullptr);
  ASSERT_FALSE(viewer->lastUnitId().empty());
  CB_UnitViewRef* shown = viewer->UnitView();
  ASSERT_NE(shown, nullptr) << "the page's unit has no model to keep";
  const std::string unitId = viewer->lastUnitId();
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  auto known = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false);
  ASSERT_NE(known, nullptr);
  auto assetless = std::make_shared<CB_UnitData>(*known);
  assetless->m_unitAssetId.clear();
  assetless->m_id = "_Unit_Assetless";
  const struct {
    const char* form;
    std::shared_ptr<CB_UnitData> data;
  } nothing[] = {{"no unit data", nullptr}, {"a unit without its asset record", assetless}};
  for (const auto& n : nothing) {
    SCOPED_TRACE(n.form);
    engine::Coroutine task = viewer->StartCoroutine(viewer->SetUp(n.data, unit));
    EXPECT_TRUE(task.IsDone()) << "it ends at once";
    StepFrames(5);
    EXPECT_EQ(viewer->UnitView(), shown) << "the model stays";
    EXPECT_EQ(viewer->lastUnitId(), unitId);
  }
  viewer->StartCoroutine(viewer->SetUp());
  StepFrames(5);
  EXPECT_EQ(viewer->UnitView(), nullptr);
  EXPECT_TRUE(viewer->lastUnitId().empty());
}

// A newer set-up replaces an older one still loading: the older spawner's load is stopped, so
// it brings no model, and only the newer unit stands on the stage.
TEST_F(UnitBredPageTest, ANewerSetUpStopsTheOlderLoadAndOnlyItsUnitStands) {
  CL_UnitDetail_3DController* viewer = ViewerOnTheFirstUnit();
  ASSERT_NE(viewer, nullptr);
  auto dataOf = [](const char* invId) {
    auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId);
    return std::pair{unit ? CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, false) : nullptr, unit};
  };
  // The page showed u1, whose model is in the cache now; u2's model has to be loaded.
  auto [olderData, olderUnit] = dataOf("u2");
  auto [newerData, newerUnit] = dataOf("u1");
  ASSERT_TRUE(olderData && newerData);
  ASSERT_NE(olderData->m_prefabId, newerData->m_prefabId) << "the two units need models of their own";

  // Every loading slot is taken for a moment, so the older unit's loads wait in the queue.
  CPerSceneCache* cache = CPerSceneCache::Current();
  ASSERT_NE(cache, nullptr);
  const int32_t running = cache->LoadingCount();
  cache->LoadingCount(cache->MaxLoadingCount + 1);
  viewer->StartCoroutine(viewer->SetUp(olderData, olderUnit));
  const std::shared_ptr<CB_UnitSpawner> older = viewer->unitSpawner;
  ASSERT_NE(older, nullptr);
  StepFrames(2);
  ASSERT_FALSE(older->IsLoadAllOver()) << "the older load has to be in flight for the newer set-up to stop it";
  viewer->StartCoroutine(viewer->SetUp(newerData, newerUnit));
  ASSERT_NE(viewer->unitSpawner, older);
  cache->LoadingCount(running);
  ASSERT_TRUE(StepUntil([&] { return viewer->lastLoadingResult() && viewer->UnitView() != nullptr; }));
  StepFrames(30);
  EXPECT_FALSE(older->IsLoadSucceed()) << "the older spawner went on loading its model";
  EXPECT_EQ(viewer->lastUnitId(), newerData->m_id);
  std::vector<CB_UnitViewRef*> standing;
  for (CB_UnitViewRef* view : viewer->SpawnParent()->gameObject()->GetComponentsInChildren<CB_UnitViewRef>(true))
    if (!view->gameObject()->IsPendingDestroy()) standing.push_back(view);
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_EQ(standing.front(), viewer->UnitView());
}

// The older star page in each form its unit can take: none, one the tables do not know (logged),
// one below 5 stars. Wherever no preview applies the toggle is greyed out, and wherever the star-up
// cannot go its button is covered.
TEST_F(UnitBredPageTest, TheOlderStarPageGreysWhatCannotApplyForEachFormOfItsUnit) {
  CUI_URL::Go("Lobby/Team/Star", Params({{"UnitInvId", "u1"}}));
  CL_UnitStarPage* star = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    star = FindPage<CL_UnitStarPage>();
    return star && star->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  auto* tab = dynamic_cast<CL_UnitBredPage_UnitStar*>(star->subBredPages[1].Get());
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(star->ShowBtnDisabled && tab->submitBtnDisabled) << "the shipped page has its greyed toggle and its cover";
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  ASSERT_NE(unit, nullptr);
  ASSERT_LT(unit->Star(), 5);
  const std::string unitId = unit->UnitId;
  const struct {
    const char* form;
    const char* invId;
    const char* unitId;
    bool greyed;
    bool covered;
    bool logged;
  } forms[] = {
      {"no unit", "no-such-unit", "", true, true, false},
      {"a unit the tables do not know", "u1", "_Unit_NoSuchRow", true, true, true},
      // Below its cap level: the star-up waits for the level, the preview applies.
      {"a unit below 5 stars", "u1", "", false, unit->GetLevel().m_UnitLevel < unit->MaxLevel(), false},
  };
  for (const auto& f : forms) {
    unit->UnitId = *f.unitId ? f.unitId : unitId;
    star->isPreviewingUnit = true;
    engine::LogCapture log;
    star->SetUnit(f.invId, true);
    star->UpdatePageUI(1);
    EXPECT_EQ(star->ShowBtnDisabled->activeSelf(), f.greyed) << f.form;
    EXPECT_EQ(star->isPreviewingUnit, !f.greyed) << f.form;
    EXPECT_EQ(tab->submitBtnDisabled->activeSelf(), f.covered) << f.form;
    EXPECT_EQ(log.Contains("unitdata == null!"), f.logged) << f.form;
  }
  unit->UnitId = unitId;
}

// The older star page hurts the unit's face once its own voice set has come, as its voice would:
// a clear before then cancels it, and a page that goes leaves no load behind to answer.
TEST_F(UnitBredPageTest, TheOlderStarPagesHurtFaceWaitsOnItsVoiceSetAndGoesWithThePage) {
  CUI_URL::Go("Lobby/Team/Star", Params({{"UnitInvId", "u1"}}));
  CL_UnitStarPage* star = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    star = FindPage<CL_UnitStarPage>();
    return star && star->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading() && !Loading();
  }));
  StepFrames(10);
  CL_UnitDetail_3DController* viewer = star->Unit3DController.Get();
  ASSERT_NE(viewer, nullptr);
  {
    engine::LogCapture log;
    // The face, or the line that tells there is no model to show it on.
    auto hurt = [&] { return viewer->FaceOverride() == "Damaged" || log.Contains("unitViewRef == null"); };
    star->UpgradeFailedVFX();
    EXPECT_TRUE(star->HoldsVoiceSetLoader());
    EXPECT_FALSE(hurt()) << "hurt before the voice set came";
    ASSERT_TRUE(StepUntil(hurt));
    ASSERT_TRUE(StepUntil([&] { return viewer->FaceOverride().empty(); }));
    log.Clear();
    star->UpgradeFailedVFX();
    star->ClearVFX();
    StepFrames(30);
    EXPECT_FALSE(hurt()) << "a cleared failure still hurt the face";
  }
  engine::LogCapture log;
  star->UpgradeFailedVFX();
  engine::Object::Destroy(star->gameObject());
  StepFrames(30);
  EXPECT_FALSE(log.Contains("sb == null")) << "the load outlived its page";
}

// On every raising page the rarity mark stands beside the model, never across it: the mark's
// span across the view and the model's column share no point, and the mark stays in the view.
TEST_F(UnitBredPageTest, TheRarityMarkStandsClearOfTheModelOnEveryRaisingPage) {
  const char* urls[] = {"Lobby/Team/Bred", "Lobby/Team/Exp", "Lobby/Team/Star", "Lobby/Team/Upgrade"};
  auto shownRoot = []() -> engine::Transform* {
    CLobbyPageBase* pages[] = {FindPage<CL_UnitStarPage>(), FindPage<CL_UnitExpPage>(), FindPage<CL_UnitUpgradePage>(),
                               CL_UnitBredPage::Instance()};
    for (CLobbyPageBase* page : pages)
      if (page && page->gameObject()->activeInHierarchy()) return page->transform();
    return nullptr;
  };
  auto span = [](engine::Transform* t) {
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(t));
    return std::pair<float, float>{r.xMin(), r.xMax()};
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    CUI_URL::Go(url, Params({{"UnitInvId", "u1"}}));
    engine::Transform* root = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      root = shownRoot();
      return root && History().CurrentUrl().url == url && !manager->IsAnyPageLoading() && !Loading();
    })) << History().CurrentUrl().url;
    StepFrames(3);
    // Laid out as on the reference canvas, 1920 wide.
    auto* page = dynamic_cast<engine::RectTransform*>(root);
    ASSERT_NE(page, nullptr);
    page->anchorMin({0.5f, 0.5f});
    page->anchorMax({0.5f, 0.5f});
    page->sizeDelta({1920.0f, 3400.0f});
    engine::Transform* stage = root->Find("Unit3D/Stage");
    engine::Transform* model = root->Find("Unit3D/Model");
    engine::Transform* view = root->Find("Unit3D");
    ASSERT_TRUE(stage && model && view);
    const auto [stageLeft, stageRight] = span(stage);
    const auto [modelLeft, modelRight] = span(model);
    const auto [viewLeft, viewRight] = span(view);
    EXPECT_TRUE(stageRight <= modelLeft || stageLeft >= modelRight)
        << "mark " << stageLeft << ".." << stageRight << ", model " << modelLeft << ".." << modelRight;
    EXPECT_GE(stageLeft, viewLeft);
    EXPECT_LE(stageRight, viewRight);
  }
}

// The older star page's unit choice lists the units that can take a star first; the raising
// page's keeps the player's own sort.
TEST_F(UnitBredPageTest, TheOlderStarPagesUnitChoiceSortsByWhatCanTakeAStar) {
  using Sort = CUnitSelectPage::SortingByType;
  const struct {
    const char* url;
    std::optional<Sort> sort;
  } cases[] = {{"Lobby/Team/Bred", std::nullopt}, {"Lobby/Team/Star", Sort::StarUpgradable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    CUI_URL::Go(c.url, nullptr);
    const std::string select = std::string(c.url) + "/SelectUnit";
    ASSERT_TRUE(StepUntil([&] {
      return History().CurrentUrl().url == select && CUnitSelectPage::Instance() && !manager->IsAnyPageLoading() && !Loading();
    })) << History().CurrentUrl().url;
    EXPECT_EQ(CUnitSelectPage::Instance()->OverrideSortingByType, c.sort);
  }
}

TEST_F(UnitBredPageTest, TheUnitSlotShowsTheUnitsStarsAndAMaterialRowTellsAShortfallInRed) {
  CUI_URL::Go("Lobby/Team/Bred", Params({{"UnitInvId", "u1"}, {"TabIndex", "1"}}));
  CL_UnitBredPage* page = Settled("Lobby/Team/Bred");
  ASSERT_NE(page, nullptr);
  CL_UnitUpgrade_UnitSlot* slot = page->UnitSlot.Get();
  ASSERT_NE(slot, nullptr);
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("u1");
  ASSERT_NE(unit, nullptr);
  const std::string name = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), nullptr, true)->m_name();
  // The star tab previews one star more; both labels carry the name.
  EXPECT_EQ(slot->ShownStars(), unit->Star() + 1);
  EXPECT_EQ(slot->On->text(), name);
  EXPECT_EQ(slot->Off->text(), name);
  int32_t lit = 0;
  for (auto& star : slot->StarGOs) lit += star && star->activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, unit->Star() + 1);
  // A five-star unit previewed with one more still shows five.
  unit->ExtraStarLevel(5 - unit->UnitData()->DefualtStar());
  slot->SetUpUnitInfo(unit, true);
  EXPECT_EQ(slot->ShownStars(), 5);
  // An id that names no unit: no stars, and both labels ask for a unit.
  slot->SetUpUnitInfo("no-such-unit");
  EXPECT_FALSE(slot->StarGOGroup->activeSelf());
  const std::string ask = CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitUpgrade.SelectCharacter"));
  EXPECT_EQ(slot->On->text(), ask);
  EXPECT_EQ(slot->Off->text(), ask);
  // A tap of the model asks for another unit, as the slot's button does; a hidden slot ignores both.
  slot->Clickable(false);
  page->Unit3DController->OnClicked.Invoke();
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/Bred");
  slot->Clickable(true);
  page->Unit3DController->OnClicked.Invoke();
  ASSERT_NE(Settled("Lobby/Team/Bred/SelectUnit"), nullptr);

  // The material rows: what the player holds against what the raise costs.
  auto* list = page->gameObject()->GetComponentInChildren<CL_UnitUpgrade_ItemList>(true);
  ASSERT_NE(list, nullptr);
  using Inv = CPlayerInfo::CInventory;
  const int32_t stones = CL_UnitRaisingViews::Held("_Item_StarShard");
  list->SetItems({{"_Item_StarShard", static_cast<int32_t>(Inv::EItemType::item), stones + 1}, {"_Item_NeverOwned", 0, 1},
                  {"_Item_StarShard", static_cast<int32_t>(Inv::EItemType::item), stones}});
  ASSERT_EQ(list->ItemCount(), 3);
  const struct {
    int32_t row;
    std::string held, cost;
    engine::Color colour;
  } rows[] = {{0, std::to_string(stones), std::to_string(stones + 1), CL_UnitUpgrade_ItemListItem::kShort},
              {1, "0", "1", CL_UnitUpgrade_ItemListItem::kShort},
              {2, std::to_string(stones), std::to_string(stones), CL_UnitUpgrade_ItemListItem::kEnough}};
  for (const auto& r : rows) {
    CL_UnitUpgrade_ItemListItem* item = list->GetElement(r.row);
    ASSERT_NE(item, nullptr) << r.row;
    EXPECT_EQ(item->ItemView->Text(), r.held) << r.row;
    EXPECT_EQ(item->ItemView->count->color(), r.colour) << r.row;
    EXPECT_EQ(item->cost->text(), r.cost) << r.row;
  }
}

}  // namespace
