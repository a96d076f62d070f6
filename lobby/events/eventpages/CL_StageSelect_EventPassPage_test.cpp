// The event pass page over the local server and the sample's winter pass: the offer made from the
// pass's own asset, its two offers with their prices while the pass is locked, the way in once the
// pass's flag is held, the reward box that the first back press only closes, and the purchase
// with magic bars that opens the pass.
#include <gtest/gtest.h>

#include "battle/units/CB_Weapon.h"

#include "engine/render/QualitySettings.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CSaveManager.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

class EventPassPageTest : public playertest::LocalServerFixture {
 protected:
  using Page = CL_StageSelect_EventPassPage;
  using Item = CL_StageSelect_EventPassPage_EventPassItem;
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail",
                           "_LobbySubSubPage_EventPass", "_EventPassItem_Winter", "_EventPassItem_Relic"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
    const std::string id = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    CGlobalManager::UIUtility()->LoadingBoxPerfab = &CUI_BuiltinBoxes::NewLoadingBox;
    StepFrames(2);
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  Page* Open() {
    CUI_URL::Go("Lobby/StageSelect/EventPass", nullptr);
    StepFrames(120, 1.0f / 60.0f);
    auto pages = engine::GameObject::FindObjectsOfType<Page>(true);
    Page* page = pages.empty() ? nullptr : pages.front();
    if (page) StepUntil([&] { return page->IsSetUpDone(); });
    return page;
  }
  static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
  static bool Active(const engine::Ref<IUI_Button>& b) { return b && b->gameObject()->activeSelf(); }
  engine::TempDir resources_;
  int64_t pid_ = 0;
  CLobbyManager* manager = nullptr;
};

TEST_F(EventPassPageTest, ALockedPassOffersItsTwoProductsWithTheirPricesAndItsRewards) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->ProductsLoaded());
  // Each pass of the chapter, in its order, with its own offers, weapon, items and unit.
  struct Pass {
    const char* magicBars;
    const char* paidTokens;
    std::vector<std::string> weapons;
    std::vector<Item::ItemData> items;
    const char* unit;
  };
  const std::vector<Pass> passes{
      {"680", "60", {"_Action_Slash"}, {{"_Item_Crystal", 5}, {"_Item_Bar_MagicFree", 100}}, "Aria"},
      {"980", "120", {"_Action_Thrust"}, {{"_Item_EventMedal", 20}, {"_Item_Coin", 500}}, "Bram"},
  };
  ASSERT_EQ(page->EventPassList().size(), passes.size());
  for (size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(passes[i].unit);
    Item* pass = page->EventPassList()[i].Get();
    ASSERT_NE(pass, nullptr);
    EXPECT_FALSE(pass->IsUnlocked());
    EXPECT_TRUE(Active(pass->purchaseGO));
    EXPECT_FALSE(Active(pass->startGO));
    EXPECT_TRUE(Active(pass->magicBarPurchaseBtn));
    EXPECT_FALSE(Active(pass->magicBarPurchaseBtnDisable));
    EXPECT_EQ(pass->magicBarLabel->text(), passes[i].magicBars);
    EXPECT_TRUE(Active(pass->IAPPurchaseBtn));
    EXPECT_FALSE(Active(pass->IAPPurchaseBtnDisable));
    EXPECT_FALSE(pass->priceLabel->text().empty());
    EXPECT_TRUE(Active(pass->paidToken));
    EXPECT_EQ(pass->paidTokenLabel->text(), passes[i].paidTokens);
    // The entry's weapon and items, read in order.
    EXPECT_EQ(pass->GetWeaponIds(), passes[i].weapons);
    EXPECT_EQ(pass->GetItemIds(), passes[i].items);
    CL_StageSelect_EventPassPage_EventPassOverlay* view = pass->eventPassOverlay.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->unitDetailBtn->gameObject()->activeSelf());
    EXPECT_EQ(view->unitNameLabel->text(), passes[i].unit);
    EXPECT_EQ(view->weaponItems.front()->WeaponId(), passes[i].weapons.front());
  }
  // The offers stand one under the other, neither over the other.
  auto rectOf = [&](size_t i) {
    return engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(page->EventPassList()[i]->transform()));
  };
  EXPECT_GE(rectOf(0).yMin(), rectOf(1).yMax()) << "the second pass's offer lies under the first's";
  EXPECT_GT(rectOf(1).height, 0.0f);
  Item* item = page->EventPassList().front().Get();
  CL_StageSelect_EventPassPage_EventPassOverlay* overlay = item->eventPassOverlay.Get();
  EXPECT_EQ(manager->TopMenu->Title->text(), "Event Pass");

  // The reward box lists the items; the first back press only closes it.
  overlay->itemBtn->SimulateClickOnce();
  StepFrames(30);
  EXPECT_TRUE(page->IsItemBoxOpen());
  std::vector<std::string> listed;
  for (const auto& row : page->BoxList->ScrollViewItems())
    if (row && row->gameObject()->activeSelf())
      if (auto* r = dynamic_cast<CL_StageSelect_EventPassPage_ListItem*>(row.Get()); r && r->Model())
        listed.push_back(r->Model()->ItemId);
  EXPECT_EQ(listed, (std::vector<std::string>{"_Item_Crystal", "_Item_Bar_MagicFree"}));
  EXPECT_FALSE(manager->BottomMenu->IsShowMenuButton());
  manager->UrlBack();
  StepFrames(30);
  EXPECT_FALSE(page->IsItemBoxOpen());
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/StageSelect/EventPass");
  EXPECT_TRUE(manager->BottomMenu->IsShowMenuButton());
}

// The passes fill the page down to its foot, where the stage select's event switch and its pass
// and tower buttons stand: those stay away while the passes show and come back with the map.
TEST_F(EventPassPageTest, TheStageSelectsCornerButtonsStayAwayFromThePasses) {
  ASSERT_NE(Open(), nullptr);
  CL_StageSelectPage* stageSelect = CL_StageSelectPage::Instance();
  ASSERT_NE(stageSelect, nullptr);
  ASSERT_NE(stageSelect->EventPassBtn.Get(), nullptr);
  ASSERT_NE(stageSelect->EventBtn.Get(), nullptr);
  EXPECT_FALSE(stageSelect->EventPassBtn->gameObject()->activeInHierarchy()) << "the pass button lies over the passes";
  EXPECT_FALSE(stageSelect->EventBtn->IsShow()) << "the event switch lies over the passes";
  CUI_URL::Go("Lobby/StageSelect/Main", nullptr);
  StepFrames(120, 1.0f / 60.0f);
  EXPECT_TRUE(stageSelect->EventPassBtn->gameObject()->activeInHierarchy()) << "the map shows the way to the passes";
  EXPECT_TRUE(stageSelect->EventBtn->IsShow());
}

// The weapon preview's close-up: anisotropic filtering is forced while it is open and the level
// in force before comes back when it closes; the weapon draws over the preview's interface.
TEST_F(EventPassPageTest, TheWeaponPreviewForcesSharpTexturesUntilItClosesAndDrawsTheWeaponOnTop) {
  using AF = engine::QualitySettings::AnisotropicFiltering;
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  const AF before = engine::QualitySettings::anisotropicFiltering();
  engine::QualitySettings::anisotropicFiltering(AF::Disable);
  page->OnWeaponClick("_Action_Slash");
  StepFrames(60);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::ForceEnable);
  EXPECT_EQ(page->originalAnisotropicFiltering, AF::Disable);
  if (engine::GameObject* root = page->WeaponRoot())
    if (CB_Weapon* weapon = root->GetComponentInChildren<CB_Weapon>(true); weapon && weapon->MeshRenderer)
    {
      EXPECT_EQ(weapon->MeshRenderer->sortingOrder(), 30000);
      const auto materials = weapon->MeshRenderer->materials();
      for (size_t i = 1; i < materials.size(); ++i) EXPECT_EQ(materials[i]->renderQueue(), 5000) << "further material " << i;
    }
  manager->UrlBack();
  StepFrames(30);
  EXPECT_EQ(page->PreviewedWeapon(), nullptr);
  EXPECT_EQ(engine::QualitySettings::anisotropicFiltering(), AF::Disable) << "the level from before the preview";
  engine::QualitySettings::anisotropicFiltering(before);
}

TEST_F(EventPassPageTest, MagicBarsBuyThePassOnceAndTheOfferThenLeadsToItsStages) {
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddMagicBars(t, pid_, 1000, 0); });
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->EventPassList().size(), 2u);
  Item* item = page->EventPassList().front().Get();
  Item* other = page->EventPassList().back().Get();
  ASSERT_TRUE(item->MagicBarProductData());
  item->magicBarPurchaseBtn->SimulateClickOnce();
  // The purchase flow asks with the cost box; a yes pays on the server.
  CUI_CostBox* box = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && box->canPress();
  }));
  box->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return item->IsUnlocked(); }));
  // The pass is no item to show: the flow says it succeeded, and once that is closed the offer
  // turns into the way in.
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_TRUE(StepUntil([&] { return !ui->OpenBoxes().empty() && ui->OpenBoxes().front()->canPress(); }));
  ui->OpenBoxes().front()->Ok->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return Active(item->startGO); }));
  EXPECT_FALSE(Active(item->purchaseGO));
  // The other pass is bought on its own: it still offers itself.
  EXPECT_FALSE(other->IsUnlocked());
  EXPECT_TRUE(Active(other->purchaseGO));
  int64_t flags = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto flag = server::PlayerStore::FindItem(t, pid_, "_flag_eventpass_winter", "flag");
    flags = flag ? flag->quantity : 0;
  });
  EXPECT_EQ(flags, 1);
}

}  // namespace
