// The layered event map page over the sample content's two-layer event, routed by the stage
// select page from the chapter's own sub page template: the entry view, the layer switcher, the
// availability records of layers, islands and stages, and the reveal of what opened since.
#include <gtest/gtest.h>

#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"

#include <algorithm>

#include <chrono>
#include <memory>
#include <limits>
#include <string>
#include <vector>

#include <fstream>
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "data/TableTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "core/device/CPlayerSetting.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageMultiLayer.h"
#include "lobby/events/eventpages/CL_StageSelect_Relic01Page.h"
#include "lobby/events/eventpages/CL_StageSelect_Relic01_StageListOverlay.h"
#include "lobby/events/eventpages/CL_StageSelect_Relic01_MapController.h"
#include "lobby/events/eventpages/CL_StageSelect_EventBingoSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_EventShopPageSimple.h"
#include "lobby/events/eventpages/CL_StageSelect_Relic01_ShopPage.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "battle/islandmap/IL_StageSelect_3DMap_IslandRoot.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"
#include "player/CPlayerInfo.h"
#include "player/CSaveManager.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

// Runs the page in a full lobby against the local server. The usual path is EnterLayered for the
// entry view, GoAndSettle with Param or Records to reach an address, ClearStage to open content,
// then History, SwitcherRows, Shown or ListedStages to see what the page made of it.
class LayeredEventPageTest : public playertest::LocalServerFixture {
 protected:
  // The order matters: the tables and templates are written before the base fixture starts, the
  // database is loaded before the lobby is built, and the scene cache is added before any test
  // opens a page that loads pictures or islands through it.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    // The resource cache is process-wide, so whatever an earlier test loaded from its own
    // directory is dropped before this one's root is used.
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    // These lobby pages need only exist, so each gets a template with its one component; the pages
    // under test get their real content templates in the next loop.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail",
                           "_StageSelectSubPage_EventLayered", "_StageSelectSubPage_evRelic01",
                           "_StageSelectSubPage_evRelic_Shop", "_StageSelectSubPage_EventSimple_Shop",
                           "_StageSelectSubPage_EventLayered_Shop", "_EventShop_Bingo_Simple"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    for (const char* id : {"_island_Plain", "_Logo_EventWinter"})
      stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", id, engine::AssetKind::Template, ".template.yaml");
    for (const char* id : {"bg_event_winter", "bg_event_relic01"})
      stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", id, engine::AssetKind::Texture, ".texture.yaml");
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The tests compare English texts such as "Tidal Spire" and "Layer 1", so the language is
    // fixed before the texts are loaded.
    CPlayerSetting::Language("en");
    // The account is named after the running test, which gives each test a player of its own with
    // nothing cleared by another.
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    // The lobby scene's per-scene cache, through which the pictures, the logo and the islands load.
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    // The unlock sequence covers the screen with the built-in loading box.
    CGlobalManager::UIUtility()->LoadingBoxPerfab = &CUI_BuiltinBoxes::NewLoadingBox;
    StepFrames(2);
  }
  // The base fixture shuts down while the resources can still be found; only then are the cache
  // and the root reset, because the directory behind them is deleted with the fixture object,
  // after TearDown.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Writes a minimal template asset: a text part that holds the name and a single component of the
  // given type, encoded the way engine::Resources reads it back.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything tries to load it.
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  // Navigates and then runs two seconds of frames. Tests that look at a moment in the middle of an
  // animation call CUI_URL::Go themselves and step the frames by hand.
  void GoAndSettle(const std::string& url, std::shared_ptr<CSON> cson = nullptr) {
    CUI_URL::Go(url, cson);
    Settle();
  }
  // The default of 120 frames at 1/60 s is two seconds of game time.
  void Settle(int frames = 120) { StepFrames(frames, 1.0f / 60.0f); }
  CL_StageSelectPage* Page() { return CL_StageSelectPage::Instance(); }
  // Builds address parameters with Animated set to true, plus the given text pairs. An empty list
  // therefore still gives an object, one that names no layer.
  std::shared_ptr<CSON> Param(std::vector<std::pair<std::string, std::string>> texts) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    for (auto& [k, v] : texts) cson->SetString(k, v);
    return cson;
  }
  // The stage ids of the open list, top first.
  std::vector<std::string> ListedStages() {
    std::vector<std::string> ids;
    // A missing page, a missing list or a hidden list all give an empty result, so a test that
    // expects stages fails on its comparison instead of crashing.
    CL_StageSelect_StageList* list = Page() ? Page()->StageListManager->CurrentActiveStageList() : nullptr;
    if (!list || !list->IsShow() || !list->StageList) return ids;
    for (const auto& m : list->StageList->ItemModelsBase())
      ids.push_back(static_cast<CL_StageSelect_StageList_ListItemModel*>(m.get())->ChapterStageData()->m_id);
    return ids;
  }
  // Declared in the fixture so that the directory outlives both SetUp and TearDown.
  engine::TempDir resources_;
  int64_t pid_ = 0;
  CLobbyManager* manager = nullptr;

  void RunWinter() {
    auto ev = std::make_shared<GameEvent>();
    ev->EventId = "_Event_Winter";
    const auto now = CGameServer::ServerNow();
    ev->TimeStart = now - std::chrono::hours(1);
    ev->TimeEnd = now + std::chrono::hours(1);
    CGlobalManager::GameEvent()->GameEventCache().Add(ev);
  }
  // Makes a stage count as cleared by caching one flag item with the stage's id in the client's
  // inventory; for "_Stage_evLayer01_S1" the inventory id is "_Stage_evLayer01_S1#0". The server
  // is not told, so this serves only what the client works out for itself.
  void ClearStage(const std::string& id) {
    CSaveManager::Inventory_SaveFile::Item saved;
    saved.InvId = id + "#0";
    saved.ItemId = id;
    saved.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(saved, CPlayerInfo::CInventory::EItemType::flag,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  static bool LoadingShown() { return CGlobalManager::UIUtility()->IsLoadingBoxShown(); }
  // Gives null when there is no stage select page or when its current sub page is of another
  // class, which is why tests assert on it before using it.
  CL_StageSelect_EventPageMultiLayer* Layered() {
    return Page() ? dynamic_cast<CL_StageSelect_EventPageMultiLayer*>(Page()->CurrentSubPage.Get()) : nullptr;
  }
  // Opens the host address without a segment, which is the entry view, and waits for both the page
  // and its entry view to be set up, since IsSetUpDone covers the two.
  void EnterLayered() {
    GoAndSettle(kHost);
    ASSERT_NE(Layered(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Layered()->IsSetUpDone(); }));
    Settle(10);
  }
  // Needs the layered page to be current with its map renderer in place; Shown copes with an
  // unknown island, but not with a missing page.
  IL_StageSelect_3DMap_IslandRoot* Island(const std::string& id) {
    return Layered()->MapController->MapRenderer->GetIsland(id);
  }
  bool Shown(const std::string& id) {
    IL_StageSelect_3DMap_IslandRoot* island = Island(id);
    return island && island->IsShow();
  }
  // The active rows of the switcher, bottom first, as "name|number|lock|current".
  std::vector<std::string> SwitcherRows() {
    // Rows hidden as surplus are skipped, so the result has one text per layer offered. A closed
    // second layer reads "Peak|Layer 2|lock|" and an open current one "Peak|Layer 2||current".
    std::vector<std::string> rows;
    for (const auto& item : Layered()->LayerSwitcher->Layers) {
      if (!item || !item->gameObject()->activeSelf()) continue;
      rows.push_back(item->LayerNameText->text() + "|" + item->LayerNumberText->text() + "|" +
                     (item->LockGO->activeSelf() ? "lock" : "") + "|" + (item->CurrentGO->activeSelf() ? "current" : ""));
    }
    return rows;
  }
  // Builds the parameters of an earlier visit: each JSON text maps ids to whether they were open
  // then. The page compares these with the present, so a false for something open by now is what
  // makes it reveal.
  std::shared_ptr<CSON> Records(const std::string& layers, const std::string& islands, const std::string& stages) {
    auto cson = Param({});
    cson->SetObject(CL_StageSelect_EventPageMultiLayer::KEY_LayerAvailability, CSON::FromJSON(layers));
    cson->SetObject(CL_StageSelect_EventPageMultiLayer::KEY_ChapterAvailability, CSON::FromJSON(islands));
    cson->SetObject(CL_StageSelect_EventPageMultiLayer::KEY_ChapterStageAvailability, CSON::FromJSON(stages));
    return cson;
  }
  // The host chapter's address; tests add "/Map", "/Stage" or "/EventShop" to pick the segment.
  static constexpr const char* kHost = "Lobby/StageSelect/_Chapter_evLayer01";
};

// No records are passed in, so there is nothing to compare with: the map must open without a
// reveal and store the present state, closed entries included, in its own address.
TEST_F(LayeredEventPageTest, TheStageButtonOpensTheFirstLayerWhoseFirstLookRecordsEverything) {
  EnterLayered();
  CL_StageSelect_EventPageMultiLayer* page = Layered();
  EXPECT_EQ(page->HostChapterId(), "_Chapter_evLayer01");
  EXPECT_EQ(page->State(), CL_StageSelect_EventPageMultiLayer::EState::Main);
  EXPECT_TRUE(page->EntryPage->IsShow());
  ASSERT_NE(page->EntryPage->CurrentEntryUnitData(), nullptr);
  EXPECT_EQ(manager->TopMenu->Title->text(), "Tidal Spire");
  page->OnEntryButton("Stage");
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/Map");
  ASSERT_EQ(page->State(), CL_StageSelect_EventPageMultiLayer::EState::Map);
  EXPECT_FALSE(page->EntryPage->IsShow());
  EXPECT_TRUE(page->MapController->IsShow());
  // The first layer's islands: the cove open, the beacon still closed.
  EXPECT_TRUE(Shown("_Chapter_evLayer01_Cove"));
  EXPECT_FALSE(Shown("_Stage_evLayer01_Beacon"));
  // The loading box covers the screen during a reveal, so its absence shows that none was started.
  EXPECT_FALSE(LoadingShown());
  const CSON& p = *History().CurrentUrl().cson;
  EXPECT_TRUE(p.GetObject("LayerAva")->GetBoolean("_Chapter_evLayer01_Shore", false));
  // The default given is the opposite of the expected value, so a missing entry fails the test
  // just as a wrong one does.
  EXPECT_FALSE(p.GetObject("LayerAva")->GetBoolean("_Chapter_evLayer01_Peak", true));
  EXPECT_FALSE(p.GetObject("ChapterAva")->GetBoolean("_Stage_evLayer01_Beacon", true));
  EXPECT_TRUE(p.GetObject("ChapterStageAva")->GetBoolean("_Stage_evLayer01_S1", false));
  EXPECT_FALSE(p.GetObject("ChapterStageAva")->GetBoolean("_Stage_evLayer01_S2", true));
  // The closed second layer is listed with its lock above the current first one.
  EXPECT_TRUE(page->LayerSwitcher->gameObject()->activeSelf());
  EXPECT_EQ(SwitcherRows(), (std::vector<std::string>{"Shore|Layer 1||current", "Peak|Layer 2|lock|"}));
  // With the default itemHeight of -109, two rows stand at y -109 and 0, so the second layer is
  // above the first.
  EXPECT_GT(page->LayerSwitcher->Layers[1]->transform()->localPosition().y,
            page->LayerSwitcher->Layers[0]->transform()->localPosition().y);
}

// Pressing a closed layer must leave the history alone and show the reason the layer's own stage
// data gives. Pressing an open one swaps the map address, so the back button does not walk through
// the layers looked at.
TEST_F(LayeredEventPageTest, ALockedLayerSaysWhyAndAnOpenOneReplacesTheMapInTheHistory) {
  EnterLayered();
  GoAndSettle(std::string(kHost) + "/Map", Param({{"ChapterId", "_Chapter_evLayer01_Shore"}}));
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The history length is taken on the first layer's map; both presses below must leave it
  // unchanged, the first because nothing opens, the second because the entry is replaced.
  const size_t depth = History().Urls.size();
  Layered()->LayerSwitcher->Layers[1]->Press();
  ASSERT_TRUE(StepUntil([&] { return !ui->OpenBoxes().empty(); }));
  EXPECT_EQ(ui->OpenBoxes().front()->MessageText(), Layered()->HostChapterData()->m_stage[1]->GetLockedText());
  EXPECT_FALSE(ui->OpenBoxes().front()->MessageText().empty());
  EXPECT_EQ(History().Urls.size(), depth);
  // The message box has to go before the row is pressed again.
  ui->OpenBoxes().front()->Dismiss();
  Settle(10);
  // Once open, the layer's map takes the place of the first one's.
  ClearStage("_Stage_evLayer01_S1");
  // Both stages of the cove must be cleared for the second layer to open; the reveal test clears
  // only the first and the layer stays closed.
  ClearStage("_Stage_evLayer01_S2");
  Layered()->LayerSwitcher->Layers[1]->Press();
  Settle();
  EXPECT_EQ(History().Urls.size(), depth);
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evLayer01_Peak");
  EXPECT_TRUE(Shown("_Stage_evLayer01_Summit"));
  EXPECT_EQ(SwitcherRows(), (std::vector<std::string>{"Shore|Layer 1||", "Peak|Layer 2||current"}));
  // The entry view's stage button now opens the last open layer.
  History().RemoveLast();
  GoAndSettle(kHost);
  Layered()->OnEntryButton("Stage");
  Settle();
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evLayer01_Peak");
}

// A map address that names no layer (typed, or kept from elsewhere) opens on the player's
// current layer, as the entry screen's button does, and the history keeps the layer it opened.
TEST_F(LayeredEventPageTest, AMapAddressWithoutALayerOpensOnTheLastOpenLayer) {
  // One visit to the bare map address: the stages cleared just before it, the layer that should
  // open and an island that proves its map is the one drawn.
  struct Visit {
    std::vector<const char*> cleared;
    const char* layer;
    const char* island;  // an island of that layer's map that shows
  };
  // The steps build on each other within one player: the first has nothing cleared and lands on
  // Shore, the second adds both cove stages and lands on Peak.
  const std::vector<Visit> steps = {
      {{}, "_Chapter_evLayer01_Shore", "_Chapter_evLayer01_Cove"},
      {{"_Stage_evLayer01_S1", "_Stage_evLayer01_S2"}, "_Chapter_evLayer01_Peak", "_Stage_evLayer01_Summit"},
  };
  for (const Visit& step : steps) {
    for (const char* id : step.cleared) ClearStage(id);
    // The parameters are present but lack ChapterId, so the page has to choose the layer and write
    // it into the address itself.
    GoAndSettle(std::string(kHost) + "/Map", Param({}));
    ASSERT_NE(Layered(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Layered()->IsSetUpDone(); }));
    Settle();
    SCOPED_TRACE(step.layer);
    EXPECT_EQ(Layered()->State(), CL_StageSelect_EventPageMultiLayer::EState::Map);
    EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), step.layer);
    EXPECT_TRUE(Layered()->MapController->IsShow());
    EXPECT_TRUE(Shown(step.island));
    const std::vector<std::string> rows = SwitcherRows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.ends_with("|current"); }), 1)
        << "the switcher marks the layer it opened";
  }
}

// An island's name stands in the middle of its plate, whatever its length.
TEST_F(LayeredEventPageTest, AnIslandsNameStandsInTheMiddleOfItsPlate) {
  GoAndSettle(std::string(kHost) + "/Map", Param({}));
  ASSERT_NE(Layered(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Layered()->IsSetUpDone(); }));
  Settle();
  auto* island = dynamic_cast<CL_StageSelect_3DMap_IslandRoot*>(Island("_Chapter_evLayer01_Cove"));
  ASSERT_TRUE(island && island->UI_RoomName);
  engine::Text* name = island->UI_RoomName.Get();
  ASSERT_FALSE(name->text().empty());
  // The plate is the text's own rectangle, in the same local space as the glyph corners, so the
  // two can be compared directly.
  const engine::Rect plate = name->rectTransform()->rect();
  for (const char* text : {"Cove", "A cove with a very long name indeed"}) {
    SCOPED_TRACE(text);
    name->text(text);
    // Read again for each text, since the layout belongs to the text just set.
    const std::vector<engine::GlyphQuad>& quads = name->cachedTextGenerator().quads();
    // Each bound starts at the far end of the float range, so the first glyph with a width
    // replaces it.
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
    for (const engine::GlyphQuad& q : quads) {
      // Glyphs without a width, as a space may be, would otherwise stretch the bounds without
      // drawing anything.
      if (q[1].x <= q[0].x) continue;
      left = std::min(left, q[0].x), right = std::max(right, q[1].x);
      bottom = std::min(bottom, q[3].y), top = std::max(top, q[0].y);
    }
    // Had no glyph been counted, left would still be the largest float and right the lowest, so
    // this stops the test before the sums below.
    ASSERT_LT(left, right) << "the name is laid out";
    // The tolerance grows with the plate: 5% of a width of 200 allows 10 units. The vertical check
    // is looser because the glyph box depends on the letters; "Cove" has no descender while the
    // long name has several.
    EXPECT_NEAR((left + right) / 2.0f, plate.x + plate.width / 2.0f, 0.05f * plate.width) << "in the plate's middle";
    EXPECT_NEAR((bottom + top) / 2.0f, plate.y + plate.height / 2.0f, 0.3f * plate.height);
    EXPECT_GE(left, plate.x - 1.0f) << "inside the plate";
    EXPECT_LE(right, plate.x + plate.width + 1.0f) << "inside the plate";
  }
}

// Follows the timed reveal from beginning to end. The records say the beacon and the cove's second
// stage were closed, the player's flags say both are open now, and the difference drives the
// sequence.
TEST_F(LayeredEventPageTest, AMapRevealsNewIslandsAndThenTheLastOnesStageList) {
  EnterLayered();
  ClearStage("_Stage_evLayer01_S1");
  // Taken before the cove's first stage was cleared: the beacon was closed, and so was the
  // cove's second stage.
  auto cson = Records(R"({"_Chapter_evLayer01_Shore": true, "_Chapter_evLayer01_Peak": false})",
                      R"({"_Chapter_evLayer01_Cove": true, "_Stage_evLayer01_Beacon": false})",
                      R"({"_Stage_evLayer01_S1": true, "_Stage_evLayer01_S2": false})");
  cson->SetString("ChapterId", "_Chapter_evLayer01_Shore");
  // Called directly because GoAndSettle would run two seconds, past the moment the beacon appears.
  CUI_URL::Go(std::string(kHost) + "/Map", cson);
  // Three frames bring the map up while still well inside the first wait, so the beacon must be
  // hidden and the screen covered.
  StepFrames(3, 1.0f / 60.0f);
  ASSERT_EQ(Layered()->State(), CL_StageSelect_EventPageMultiLayer::EState::Map);
  EXPECT_FALSE(Shown("_Stage_evLayer01_Beacon"));
  EXPECT_TRUE(LoadingShown());
  // 1.5 s, then the beacon; 1 s later the cove (its chapter gained a stage); 1.5 s after that
  // the cove's stage list.
  StepFrames(165, 1.0f / 60.0f);
  EXPECT_TRUE(Shown("_Stage_evLayer01_Beacon"));
  // The steps add up to 3 + 165 = 168 frames, or 2.8 s, at the check above, and 228 frames, or 3.8
  // s, here. The stage list is due at 1.5 + 1 + 1.5 = 4 s, so the address must still be the map.
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/Map");
  // Now 258 frames, or 4.3 s, have passed, just beyond the 4 s at which the list opens.
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/Stage");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evLayer01_Cove");
  Settle(30);
  EXPECT_FALSE(LoadingShown());
  // The newly opened stage stands above the older one.
  EXPECT_EQ(ListedStages(), (std::vector<std::string>{"_Stage_evLayer01_S2", "_Stage_evLayer01_S1"}));
}

// A stage list whose records miss a newly opened layer must give way to that layer's map, and its
// own entry must leave the history so that going back does not return to it.
TEST_F(LayeredEventPageTest, AStageListAfterANewLayerOpenedGoesToThatLayersMap) {
  EnterLayered();
  GoAndSettle(std::string(kHost) + "/Map", Param({{"ChapterId", "_Chapter_evLayer01_Shore"}}));
  // This visit fills the records while the second layer is still closed; they stay in the address
  // and are what the return compares against.
  GoAndSettle(std::string(kHost) + "/Stage", Param({{"ChapterId", "_Chapter_evLayer01_Cove"}}));
  ASSERT_EQ(Layered()->State(), CL_StageSelect_EventPageMultiLayer::EState::MapStage);
  // Back from a battle that opened the second layer.
  ClearStage("_Stage_evLayer01_S1");
  ClearStage("_Stage_evLayer01_S2");
  // Replays a return to the list: the address is copied with its old parameters, its entry
  // removed, and the same address opened again. The copy comes first because the removal drops the
  // entry it is taken from.
  CUI_URL::URL stage = History().CurrentUrl();
  History().RemoveLast();
  GoAndSettle(stage.url, stage.cson);
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/Map");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evLayer01_Peak");
  for (const auto& entry : History().Urls) EXPECT_NE(entry.url, std::string(kHost) + "/Stage");
  // Its records are already the present: the summit shows at once, nothing is revealed.
  EXPECT_TRUE(Shown("_Stage_evLayer01_Summit"));
  EXPECT_FALSE(LoadingShown());
}

// With the second layer closed and no longer to be shown while locked, one row would remain, and a
// switcher with a single choice is hidden as a whole.
TEST_F(LayeredEventPageTest, ASingleLayerToShowHidesTheSwitcher) {
  EnterLayered();
  std::shared_ptr<CB_ChapterData> host = Layered()->HostChapterData();
  // The flag is changed on the very chapter object the page reads, so the next visit sees it; the
  // last line of the test puts it back.
  host->m_stage[1]->m_param->SetBoolean("ShowIfLocked", false);
  GoAndSettle(std::string(kHost) + "/Map", Param({{"ChapterId", "_Chapter_evLayer01_Shore"}}));
  EXPECT_FALSE(Layered()->LayerSwitcher->gameObject()->activeSelf());
  host->m_stage[1]->m_param->SetBoolean("ShowIfLocked", true);
}

// The player is already looking at the list that gained the stage, so the page stays there without
// a reveal. The older map entry must still be updated, or going back would reveal a stage already
// seen.
TEST_F(LayeredEventPageTest, AStageListWhoseOwnChapterGainedAStageRevealsNothingAndRefreshesTheHistory) {
  EnterLayered();
  GoAndSettle(std::string(kHost) + "/Map", Param({{"ChapterId", "_Chapter_evLayer01_Shore"}}));
  GoAndSettle(std::string(kHost) + "/Stage", Param({{"ChapterId", "_Chapter_evLayer01_Cove"}}));
  // Back from a battle that opened the cove's second stage, and with it the beacon island: only
  // the beacon's record is put back, so the map itself has not changed for the page.
  ClearStage("_Stage_evLayer01_S1");
  CUI_URL::URL stage = History().CurrentUrl();
  // Clearing the first stage also opened the beacon. Marking it as already known leaves the cove's
  // second stage as the one difference; otherwise the page would move to the map to reveal the
  // island.
  stage.cson->GetObject("ChapterAva")->SetBoolean("_Stage_evLayer01_Beacon", true);
  History().RemoveLast();
  GoAndSettle(stage.url, stage.cson);
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/Stage");
  // No loading box, so no reveal is running.
  EXPECT_FALSE(LoadingShown());
  // Every record in the history, the map's too, now knows the cove's second stage is open.
  for (const auto& entry : History().Urls)
    if (entry.cson && entry.cson->ContainsKey("ChapterStageAva"))
      EXPECT_TRUE(entry.cson->GetObject("ChapterStageAva")->GetBoolean("_Stage_evLayer01_S2", false)) << entry.url;
}

// The spire's shop, opened from the entry view's shop button: a plain prize list on the draw tab,
// drawn over the local server, its speaker cheering by the rarity of what came out.
TEST_F(LayeredEventPageTest, TheShopDrawsFromTheSpiresBoxAndItsSpeakerAnswersWhatCameOut) {
  using Shop = CL_StageSelect_EventShopPageSimple;
  EnterLayered();
  // Takes the same route as the entry view's shop button, which adds the "EventShop" segment to
  // the host address.
  Layered()->OnEntryButton("Shop");
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, std::string(kHost) + "/EventShop");
  auto shops = engine::GameObject::FindObjectsOfType<Shop>(true);
  ASSERT_EQ(shops.size(), 1u);
  Shop* shop = shops.front();
  // The shop sets itself up over several frames, and its tab, prize list and title are read only
  // after that.
  ASSERT_TRUE(StepUntil([&] { return shop->IsSetUpDone(); }));
  // The map page steps aside just before the shop, once set up, is shown.
  EXPECT_TRUE(StepUntil([&] { return Layered()->State() == CL_StageSelect_EventPageMultiLayer::EState::Shop; }));
  EXPECT_EQ(shop->TreasureBoxKind(), Shop::ETreasureBoxType::Default);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(manager->TopMenu->Title->text(), "Spire Draw");
  EXPECT_EQ(manager->TopMenu->ResourcesBar->resourcesIds, (std::vector<std::string>{"_Item_EventMedal", "_Item_GCoin_001"}));
  std::vector<std::string> listed;
  for (const auto& m : shop->ProductModels()) listed.push_back(m->ProductInfo->ProductId);
  EXPECT_EQ(listed, (std::vector<std::string>{"_Product_evLayer01_Crystal"}));
  auto box = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox("box_evLayer01_01");
  ASSERT_TRUE(box);
  ASSERT_TRUE(box->GetAPriceItem());
  EXPECT_EQ(box->GetAPriceItem()->ItemId, "_Item_EventMedal");

  // Medals on both sides, then a draw of one prize paid at the server's price.
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, "_Item_EventMedal", "item", 12); });
  // The client's copy matches the 12 medals the server just stored: the client needs them to offer
  // the draw, the server to accept the payment.
  CSaveManager::Inventory_SaveFile::Item held;
  held.InvId = "_Item_EventMedal#held";
  held.ItemId = "_Item_EventMedal";
  held.Quantity = 12;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(held, CPlayerInfo::CInventory::EItemType::item,
                                                       CPlayerInfo::CInventory::EInventoryType::REGULAR);
  // Gives the topmost overlay item if it is a cost box and null otherwise. It is asked anew on
  // each frame, since the box appears some time after the click.
  auto topCostBox = [] {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  };
  shop->P1_MainButton->SimulateClickOnce();
  // The box can exist before it accepts input, so the wait covers canPress as well.
  ASSERT_TRUE(StepUntil([&] { return topCostBox() && topCostBox()->canPress(); }));
  EXPECT_EQ(topCostBox()->Message->text(), "Draw from the spire's tide chest?");
  topCostBox()->Yes->SimulateClickOnce();
  // Steps until the shop has finished the draw. The window with the new item waits for a tap, so
  // its backdrop is clicked whenever it is active; without that the shop would stay busy and the
  // wait would run out.
  ASSERT_TRUE(StepUntil([&] {
    if (!shop->IsBusy()) return true;
    engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem");
    if (got && got->activeInHierarchy())
      if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
        if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
    return false;
  }));
  // Starts at -1, a value the query cannot give for a missing item, which counts as 0; a query
  // that did not run is thus told apart from an empty purse.
  int64_t medals = -1;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto item = server::PlayerStore::FindItem(t, pid_, "_Item_EventMedal", "item");
    medals = item ? item->quantity : 0;
  });
  // The draw costs 5 medals: 12 - 5 = 7, read from the server and not from the client's cache.
  EXPECT_EQ(medals, 7);
  // One prize left the box; a magic bar is the rare one.
  int32_t left = 0, barsLeft = 0;
  // Fetched again so that the counts are those after the draw.
  box = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox("box_evLayer01_01");
  ASSERT_TRUE(box && box->CurrentPhase());
  for (const auto& entry : box->CurrentPhase()->GetRewards()) {
    left += entry.Left;
    if (entry.Item && entry.Item->ItemId == "_Item_Bar_MagicFree") barsLeft += entry.Left;
  }
  // The sum over the phase's rewards was 30 before the single draw.
  EXPECT_EQ(left, 29);
  // The box begins with two bars, so fewer than two left means this draw took one. The prize is
  // random, and the expected line is therefore chosen from what the box lost.
  const bool rare = barsLeft < 2;
  ASSERT_TRUE(shop->Dialog->gameObject()->activeSelf());
  // The message appears gradually; finishing the animation makes the whole line readable at once.
  shop->Dialog->CompleteAllShowTweenNow();
  EXPECT_EQ(shop->Dialog->Name->text(), "Aria");
  const std::string line = shop->Dialog->Message->text();
  // A bar has one fixed line, while an ordinary prize may bring either of two, so both are
  // accepted.
  if (rare)
    EXPECT_EQ(line, "A magic bar from the deep! The tide likes you.");
  else
    EXPECT_TRUE(line == "Washed up just for you." || line == "The sea gives a little.") << line;
}

}  // namespace
