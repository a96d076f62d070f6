// The one-layer event map page over the sample winter festival, and the relic event's page, routed by the stage select page
// from the chapter's own sub page template: its states by address, the entry view's buttons, the
// islands' availability records kept in the address's parameters and the reveal of islands that
// opened since the last look, the background's scale, and the map drag of its controller.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"

#include "engine/render/Material.h"

#include "lobby/events/eventpages/CL_StageSelect_EventEntryPage_LogoSimple.h"

#include <chrono>
#include <memory>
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
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/eventpages/CL_StageSelect_EventPageSimple.h"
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
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"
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

// The lobby over the local server (the game events, the missions), with the sample content's
// stage select and event page templates.
// The products the trade list's shown rows carry, in their order.
template <class TShop>
std::vector<std::string> ShownProducts(TShop* shop) {
  std::vector<std::string> ids;
  CL_StageSelect_EventShopList* list = shop->P2_EventShopList.Get();
  if (!list) return ids;
  for (const auto& item : list->ScrollViewItems()) {
    auto* row = dynamic_cast<CL_StageSelect_EventShopListItem*>(item.Get());
    if (row && row->gameObject()->activeSelf() && row->Model() && row->Model()->ProductInfo)
      ids.push_back(row->Model()->ProductInfo->ProductId);
  }
  return ids;
}

class EventPageSimpleTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail",
                           "_StageSelectSubPage_EventSimple", "_StageSelectSubPage_evRelic01",
                           "_StageSelectSubPage_evRelic_Shop", "_StageSelectSubPage_EventSimple_Shop",
                           "_EventShop_Bingo_Simple"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    for (const char* id : {"_island_Plain", "_Logo_EventWinter"})
      stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", id, engine::AssetKind::Template, ".template.yaml");
    for (const char* id : {"bg_event_winter", "bg_event_relic01"})
      stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", id, engine::AssetKind::Texture, ".texture.yaml");
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CPlayerSetting::Language("en");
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
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  void GoAndSettle(const std::string& url, std::shared_ptr<CSON> cson = nullptr) {
    CUI_URL::Go(url, cson);
    Settle();
  }
  void Settle(int frames = 120) { StepFrames(frames, 1.0f / 60.0f); }
  CL_StageSelectPage* Page() { return CL_StageSelectPage::Instance(); }
  std::shared_ptr<CSON> Param(std::vector<std::pair<std::string, std::string>> texts) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    for (auto& [k, v] : texts) cson->SetString(k, v);
    return cson;
  }
  // The stage ids of the open list, top first.
  std::vector<std::string> ListedStages() {
    std::vector<std::string> ids;
    CL_StageSelect_StageList* list = Page() ? Page()->StageListManager->CurrentActiveStageList() : nullptr;
    if (!list || !list->IsShow() || !list->StageList) return ids;
    for (const auto& m : list->StageList->ItemModelsBase())
      ids.push_back(static_cast<CL_StageSelect_StageList_ListItemModel*>(m.get())->ChapterStageData()->m_id);
    return ids;
  }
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
  void ClearStage(const std::string& id) {
    CSaveManager::Inventory_SaveFile::Item saved;
    saved.InvId = id + "#0";
    saved.ItemId = id;
    saved.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(saved, CPlayerInfo::CInventory::EItemType::flag,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  static bool LoadingShown() { return CGlobalManager::UIUtility()->IsLoadingBoxShown(); }
  CL_StageSelect_EventPageSimple* Event() {
    return Page() ? dynamic_cast<CL_StageSelect_EventPageSimple*>(Page()->CurrentSubPage.Get()) : nullptr;
  }
  // The entry view, its host's events fetched and the map built.
  void EnterEntryView() {
    GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter");
    ASSERT_NE(Event(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Event()->IsSetUpDone(); }));
    Settle(10);
    RunWinter();
  }
  IL_StageSelect_3DMap_IslandRoot* Island(const std::string& id) {
    return Event()->MapController->MapRenderer->GetIsland(id);
  }
  bool Shown(const std::string& id) {
    IL_StageSelect_3DMap_IslandRoot* island = Island(id);
    return island && island->IsShow();
  }
  // Reads one frame's pixels and counts the green of the islands' grassy tops in the picture that
  // the page's map view shows, which must be the one the map's camera drew into.
  int IslandPixelsInMapView(CL_StageSelect_EventPageSimple* page) {
    engine::RenderPipeline::RequestPixels();
    StepFrames(1);
    engine::Transform* view = page ? page->transform()->Find("MapView") : nullptr;
    engine::RawImage* image = view ? view->gameObject()->GetComponent<engine::RawImage>() : nullptr;
    engine::RenderTexture* picture = image && image->enabled() ? image->renderTexture() : nullptr;
    if (!picture) {
      ADD_FAILURE() << "the map view shows no picture";
      return -1;
    }
    EXPECT_EQ(page->MapController->MapRenderer->cam->targetTexture(), picture) << "the map camera draws into its view";
    int n = 0;
    const engine::PixelBuffer& b = picture->buffer();
    for (int32_t y = 0; y < b.height(); ++y)
      for (int32_t x = 0; x < b.width(); ++x) {
        const engine::Color32 c = b.Get(x, y);
        n += c.g > 60 && c.g > c.r + 20 && c.g > c.b + 20;
      }
    return n;
  }
  // The map's address with records saying which islands were open.
  std::shared_ptr<CSON> MapParam(const std::string& islandRecordJson) {
    auto cson = Param({});
    cson->SetObject(CL_StageSelect_EventPageSimple::KEY_ChapterAvailability, CSON::FromJSON(islandRecordJson));
    cson->SetObject(CL_StageSelect_EventPageSimple::KEY_ChapterStageAvailability, std::make_shared<CSON>());
    return cson;
  }
};

TEST_F(EventPageSimpleTest, TheChaptersOwnSubPageShowsTheEntryViewAndItsButtonsLeadOn) {
  EnterEntryView();
  CL_StageSelect_EventPageSimple* page = Event();
  EXPECT_EQ(page->ParentUrl(), "Lobby/StageSelect/_Chapter_Event_Winter");
  EXPECT_EQ(page->State(), CL_StageSelect_EventPageSimple::EState::Main);
  EXPECT_TRUE(page->EntryPage->IsShow());
  EXPECT_FALSE(page->MapController->IsShow());
  ASSERT_NE(page->EntryPage->CurrentEntryUnitData(), nullptr);
  // The logo's picture draws with its language's material.
  auto* logo = dynamic_cast<CL_StageSelect_EventEntryPage_LogoSimple*>(page->EntryPage->Logo.Get());
  ASSERT_NE(logo, nullptr);
  ASSERT_FALSE(logo->Image.empty());
  ASSERT_TRUE(StepUntil([&] {
    auto* image = logo->Image[0] ? logo->Image[0]->gameObject()->GetComponent<engine::Image>() : nullptr;
    return image && image->hasOwnMaterial();
  }));
  EXPECT_EQ(logo->Image[0]->gameObject()->GetComponent<engine::Image>()->material()->name(), "logo_winter_mat_en");
  // The three islands of the host chapter are built on the map.
  for (const char* id : {"_Stage_EV1", "_Stage_EV2", "_Stage_EV3"}) EXPECT_NE(Island(id), nullptr) << id;
  // The title is the host chapter's name while the event runs, hidden once it is over.
  page->Show(true, false);
  EXPECT_EQ(manager->TopMenu->Title->text(), "Winter Festival");
  auto& cache = CGlobalManager::GameEvent()->GameEventCache();
  const auto held = cache.Remove("_Event_Winter");
  ASSERT_TRUE(held);
  page->Show(true, false);
  EXPECT_EQ(manager->TopMenu->Title->text(), "???");
  cache.Add(held);
  page->Show(true, false);
  EXPECT_EQ(manager->TopMenu->Title->text(), "Winter Festival");

  // An unknown event name does nothing; "Stage" opens the map, "Shop" the shop's address.
  page->OnEntryButton("Nothing");
  Settle(5);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_Event_Winter");
  page->OnEntryButton("Stage");
  Settle(5);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_Event_Winter/Map");
  EXPECT_EQ(page->State(), CL_StageSelect_EventPageSimple::EState::Map);
  EXPECT_FALSE(page->EntryPage->IsShow());
  EXPECT_TRUE(page->MapController->IsShow());
}

TEST_F(EventPageSimpleTest, AFirstLookRecordsTheIslandsAndRevealsNothing) {
  EnterEntryView();
  ClearStage("_Stage_EV1");
  auto cson = Param({});
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", cson);
  ASSERT_EQ(Event()->State(), CL_StageSelect_EventPageSimple::EState::Map);
  // The history's own parameter object holds the records.
  CSON::CSONPtr record = History().CurrentUrl().cson->GetObject(CL_StageSelect_EventPageSimple::KEY_ChapterAvailability);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->GetBoolean("_Stage_EV1", false));
  EXPECT_FALSE(record->GetBoolean("_Stage_EV2", true));  // Aria is not at level 30
  EXPECT_TRUE(record->GetBoolean("_Stage_EV3", false));
  EXPECT_TRUE(History().CurrentUrl().cson->ContainsKey(CL_StageSelect_EventPageSimple::KEY_ChapterStageAvailability));
  // All open islands show at once, under no loading box.
  EXPECT_TRUE(Shown("_Stage_EV1"));
  EXPECT_FALSE(Shown("_Stage_EV2"));
  EXPECT_TRUE(Shown("_Stage_EV3"));
  EXPECT_FALSE(LoadingShown());
}

TEST_F(EventPageSimpleTest, TheMapDrawsItsOpenIslandsIntoItsMapView) {
  EnterEntryView();
  // The entry view covers the map: its camera is off and the view shows nothing.
  engine::Transform* view = Event()->transform()->Find("MapView");
  ASSERT_NE(view, nullptr);
  StepFrames(1);
  EXPECT_FALSE(view->gameObject()->GetComponent<engine::RawImage>()->enabled());
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", Param({}));
  ASSERT_TRUE(Shown("_Stage_EV1"));
  EXPECT_GT(IslandPixelsInMapView(Event()), 0);
}

// Each island's name plate names its stage from the sample's texts, the locked island's too, and
// follows a change of language, also on an island shown only after the change.
TEST_F(EventPageSimpleTest, EachIslandsPlateNamesItsStageInThePlayersLanguage) {
  EnterEntryView();
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", Param({}));
  auto plate = [&](const std::string& id) -> std::string {
    auto* island = dynamic_cast<CL_StageSelect_3DMap_IslandRoot*>(Island(id));
    engine::Text* name = island ? island->UI_RoomName.Get() : nullptr;
    return name ? name->text() : "<no plate>";
  };
  struct Case {
    const char* stage;
    const char* en;
    const char* zh;
  } cases[] = {
      {"_Chapter_Event_Winter_Plaza", "Festival Plaza", "祭典广场"},  // the island of a chapter
      {"_Stage_EV1", "Frozen Lake", "冰封湖畔"},  // the open island of a fight
      {"_Stage_EV2", "Lantern Night", "灯笼之夜"},  // still locked: Aria is not at level 30
      {"_Stage_EV3", "Snowbound Trail", "雪原小径"},
  };
  for (const Case& c : cases) EXPECT_EQ(plate(c.stage), c.en) << c.stage;
  CPlayerSetting::Language("zh-cn");
  CGlobalManager::UIUtility()->RunChangeLanguage("zh-cn");
  ASSERT_TRUE(Shown(cases[0].stage));
  EXPECT_TRUE(StepUntil([&] { return plate(cases[0].stage) == cases[0].zh; }));
  for (const Case& c : cases)
    if (Shown(c.stage)) EXPECT_EQ(plate(c.stage), c.zh) << c.stage;
  // An island first shown after the change names its stage in the new language.
  ClearStage("_Stage_EV1");
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", MapParam(R"({"_Stage_EV1": true, "_Stage_EV3": true})"));
  ASSERT_TRUE(Shown(cases[3].stage));
  EXPECT_EQ(plate(cases[3].stage), cases[3].zh);
}

// The festival's fights are reached through its map: a tap on an island that names a chapter opens
// that chapter's stage list over the map (its open fight and the next one it opens), a tap on an
// island of a fight only brings it into view.
TEST_F(EventPageSimpleTest, AChapterIslandOpensItsStageListAndAFightsIslandOnlyComesIntoView) {
  EnterEntryView();
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", Param({}));
  ASSERT_TRUE(Shown("_Chapter_Event_Winter_Plaza")) << "the plaza is open while the festival runs";
  struct Case {
    const char* island;
    const char* url;                   // where the tap leads
    std::vector<std::string> listed;   // the stage list it shows, top first
  } cases[] = {
      {"_Chapter_Event_Winter_Plaza", "Lobby/StageSelect/_Chapter_Event_Winter/Stage", {"_Stage_EVP2", "_Stage_EVP1"}},
      {"_Stage_EV1", "Lobby/StageSelect/_Chapter_Event_Winter/Map", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.island);
    GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", Param({}));
    ASSERT_NE(Island(c.island), nullptr);
    Event()->OnIslandClicked(Island(c.island));
    Settle(10);
    EXPECT_EQ(History().CurrentUrl().url, c.url);
    EXPECT_EQ(ListedStages(), c.listed);
    if (!c.listed.empty()) {
      EXPECT_EQ(Event()->State(), CL_StageSelect_EventPageSimple::EState::MapStage);
      EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), c.island);
    }
  }
}

TEST_F(EventPageSimpleTest, IslandsOpenedSinceTheLastLookAreRevealedOneASecondApart) {
  EnterEntryView();
  ClearStage("_Stage_EV1");
  // The record was taken before the first stage was cleared; the second island is unknown to it
  // and so counts as known.
  CUI_URL::Go("Lobby/StageSelect/_Chapter_Event_Winter/Map", MapParam(R"({"_Stage_EV1": false, "_Stage_EV3": false})"));
  StepFrames(3, 1.0f / 60.0f);
  ASSERT_EQ(Event()->State(), CL_StageSelect_EventPageSimple::EState::Map);
  // The old look first: the two new islands wait for the reveal, under a silent loading box.
  EXPECT_FALSE(Shown("_Stage_EV1"));
  EXPECT_FALSE(Shown("_Stage_EV3"));
  EXPECT_TRUE(LoadingShown());
  // The record already holds the present.
  CSON::CSONPtr record = History().CurrentUrl().cson->GetObject(CL_StageSelect_EventPageSimple::KEY_ChapterAvailability);
  EXPECT_TRUE(record->GetBoolean("_Stage_EV1", false));
  // After 1.5 s the first island is shown, which the map brings in 1 s later; the second follows
  // 1 s after the first.
  StepFrames(165, 1.0f / 60.0f);
  EXPECT_TRUE(Shown("_Stage_EV1"));
  EXPECT_FALSE(Shown("_Stage_EV3"));
  EXPECT_TRUE(LoadingShown());
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_TRUE(Shown("_Stage_EV3"));
  StepFrames(60, 1.0f / 60.0f);
  // The last island names no chapter by its id: no stage list opens, and the box is gone.
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_Event_Winter/Map");
  EXPECT_FALSE(LoadingShown());
}

TEST_F(EventPageSimpleTest, ARecordThatDoesNotKnowAnIslandNeverRevealsIt) {
  EnterEntryView();
  ClearStage("_Stage_EV1");
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", MapParam("{}"));
  EXPECT_TRUE(Shown("_Stage_EV1") == false);  // shown by the old record: missing reads as hidden
  EXPECT_FALSE(LoadingShown());
}

TEST_F(EventPageSimpleTest, AStageListWhoseMapChangedGoesBackToTheMapWithTheOldRecord) {
  EnterEntryView();
  // A stage list reached from the map, whose record says the third island was closed.
  auto cson = MapParam(R"({"_Stage_EV1": true, "_Stage_EV3": false})");
  cson->SetString("ChapterId", "_Chapter_SideQuest");
  ClearStage("_Stage_EV1");
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Stage", cson);
  // The stage list is left for the map, which reveals the island with the old record.
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_Event_Winter/Map");
  for (const auto& entry : History().Urls) EXPECT_NE(entry.url, "Lobby/StageSelect/_Chapter_Event_Winter/Stage");
  Settle(120);
  EXPECT_TRUE(Shown("_Stage_EV3"));
}

TEST_F(EventPageSimpleTest, TheBackgroundCoversScreensNarrowerThanSixteenByNine) {
  struct Case {
    float aspect, scale;
  } cases[] = {{4.0f / 3.0f, 1.3333334f}, {19.5f / 9.0f, 1.0f}, {16.0f / 9.0f, 1.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(CL_StageSelect_EventPageGeneral::BackgroundScale(c.aspect), c.scale, 1e-5f) << c.aspect;
  // The page's own background parent takes the scale of the screen it loaded on.
  EnterEntryView();
  CL_StageSelect_EventPageSimple* page = Event();
  ASSERT_FALSE(page->BackgroundRawImages.empty());
  EXPECT_NE(page->BackgroundRawImages.front()->texture(), nullptr);
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  EXPECT_NEAR(page->BackgroundRawImages.front()->transform()->parent()->localScale().x,
              CL_StageSelect_EventPageGeneral::BackgroundScale(aspect), 1e-4f);
}

TEST_F(EventPageSimpleTest, AnIslandPressThatMovesOverFiftyPixelsDragsTheMap) {
  EnterEntryView();
  GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/Map", Param({}));
  auto* controller = dynamic_cast<CL_StageSelect_Relic01_MapController*>(Event()->MapController.Get());
  ASSERT_NE(controller, nullptr);
  CL_StageSelect_3DMapRenderer* renderer = controller->MapRenderer.Get();
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.MoveTo({360, 640});
  StepFrames(2);
  const engine::Vector3 start = renderer->CameraRootPosition();
  controller->BaseOnIslandDown(Island("_Stage_EV1"));
  mouse.MoveTo({360, 680});  // 40 pixels: still a press
  StepFrames(2);
  EXPECT_FALSE(controller->IsMapDragging());
  EXPECT_EQ(renderer->CameraRootPosition(), start);
  mouse.MoveTo({360, 700});  // 60 pixels: a drag from here
  StepFrames(2);
  EXPECT_TRUE(controller->IsMapDragging());
  mouse.MoveTo({460, 700});
  StepFrames(2);
  EXPECT_NE(renderer->CameraRootPosition(), start);
  controller->OnMapUp();
  EXPECT_FALSE(controller->IsMapDragging());
  const engine::Vector3 released = renderer->CameraRootPosition();
  mouse.MoveTo({200, 300});
  StepFrames(2);
  EXPECT_EQ(renderer->CameraRootPosition(), released);
}

// The relic event's page: the same routing over its four islands, with its own entry view and
// the island record alone.
class RelicEventPageTest : public EventPageSimpleTest {
 protected:
  void SetUp() override {
    EventPageSimpleTest::SetUp();
  }
  CL_StageSelect_Relic01Page* Relic() {
    return Page() ? dynamic_cast<CL_StageSelect_Relic01Page*>(Page()->CurrentSubPage.Get()) : nullptr;
  }
  void EnterRelic() {
    GoAndSettle("Lobby/StageSelect/_Chapter_evRelic01_01");
    ASSERT_NE(Relic(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Relic()->IsSetUpDone(); }));
    Settle(10);
  }
  bool RelicShown(const std::string& id) {
    IL_StageSelect_3DMap_IslandRoot* island = Relic()->MapController->MapRenderer->GetIsland(id);
    return island && island->IsShow();
  }
};

TEST_F(RelicEventPageTest, TheEntryViewLeadsToTheMapWhoseFirstLookShowsTheOpenIslands) {
  EnterRelic();
  CL_StageSelect_Relic01Page* page = Relic();
  EXPECT_EQ(page->HostChapterId(), "_Chapter_evRelic01_01");
  EXPECT_EQ(page->State(), CL_StageSelect_EventPageSimple::EState::Main);
  EXPECT_TRUE(page->IsEntryViewShown());
  EXPECT_TRUE(page->RelicEntryPage->IsSpeaking());
  EXPECT_EQ(manager->TopMenu->Title->text(), "Relic Expedition");
  ASSERT_TRUE(page->RelicEntryPage->LogoImage);
  ASSERT_TRUE(StepUntil([&] {
    engine::Image* image = page->RelicEntryPage->LogoImage->Target();
    return image && image->hasOwnMaterial();
  }));
  EXPECT_EQ(page->RelicEntryPage->LogoImage->Target()->material()->name(), "_Logo_Relic01_AnimUGUIMat_en")
      << "the logo draws with its language's material";
  page->RelicEntryPage->StageCallback();
  Settle(5);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_evRelic01_01/Map");
  EXPECT_FALSE(page->IsEntryViewShown());
  EXPECT_TRUE(RelicShown("_Chapter_evRelic01_Ruins"));
  EXPECT_TRUE(RelicShown("_Stage_evRelic01_Chest"));
  EXPECT_FALSE(RelicShown("_Chapter_evRelic01_Depths"));
  EXPECT_FALSE(RelicShown("_Stage_evRelic01_Sealed"));
  const auto& cson = History().CurrentUrl().cson;
  EXPECT_TRUE(cson->ContainsKey(CL_StageSelect_EventPageSimple::KEY_ChapterAvailability));
  EXPECT_FALSE(cson->ContainsKey(CL_StageSelect_EventPageSimple::KEY_ChapterStageAvailability));
  EXPECT_GT(IslandPixelsInMapView(page), 0) << "the open islands are in the map's picture";
}

TEST_F(RelicEventPageTest, AChapterIslandOpenedSinceTheLastLookIsRevealedAndItsStageListOpens) {
  EnterRelic();
  ClearStage("_Stage_evRelic01_R1");
  ClearStage("_Stage_evRelic01_R2");
  CUI_URL::Go("Lobby/StageSelect/_Chapter_evRelic01_01/Map",
              MapParam(R"({"_Chapter_evRelic01_Ruins": true, "_Chapter_evRelic01_Depths": false})"));
  StepFrames(3, 1.0f / 60.0f);
  EXPECT_FALSE(RelicShown("_Chapter_evRelic01_Depths"));
  EXPECT_TRUE(LoadingShown());
  // Shown after 1.5 s, brought in by the map 1 s later...
  StepFrames(165, 1.0f / 60.0f);
  EXPECT_TRUE(RelicShown("_Chapter_evRelic01_Depths"));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_evRelic01_01/Map");
  // ...and 0.5 s after that the island's stage list.
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_evRelic01_01/Stage");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evRelic01_Depths");
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(ListedStages(), (std::vector<std::string>{"_Stage_evRelic01_D1"}));
  // A tap on another chapter island replaces the open list instead of stacking a second one.
  Relic()->OnIslandClicked(Relic()->MapController->MapRenderer->GetIsland("_Chapter_evRelic01_Ruins"));
  Settle(10);
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterId", ""), "_Chapter_evRelic01_Ruins");
  int stages = 0;
  for (const auto& entry : History().Urls) stages += entry.url == "Lobby/StageSelect/_Chapter_evRelic01_01/Stage";
  EXPECT_EQ(stages, 1);
}

TEST_F(RelicEventPageTest, TheChestAsksFirstAndANoSendsNothing) {
  EnterRelic();
  GoAndSettle("Lobby/StageSelect/_Chapter_evRelic01_01/Map", Param({}));
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const std::string before = History().CurrentUrl().url;
  Relic()->OnIslandClicked(Relic()->MapController->MapRenderer->GetIsland("_Stage_evRelic01_Chest"));
  ASSERT_TRUE(StepUntil([&] { return !ui->OpenBoxes().empty(); }));
  CUI_MessageBox* box = ui->OpenBoxes().front();
  EXPECT_EQ(box->MessageText(), "Open this chest?");
  ASSERT_TRUE(StepUntil([&] { return box->canPress(); }));
  box->No->SimulateClickOnce();
  Settle(10);
  EXPECT_TRUE(ui->OpenBoxes().empty());
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_evRelic01_Chest"));
  // A chest is no chapter: the page stays on the map.
  EXPECT_EQ(History().CurrentUrl().url, before);
  // A chest whose mission is done asks nothing.
  ClearStage("_Mission_evRelic01_Chest");
  Relic()->OnIslandClicked(Relic()->MapController->MapRenderer->GetIsland("_Stage_evRelic01_Chest"));
  Settle(10);
  EXPECT_TRUE(ui->OpenBoxes().empty());
}

TEST_F(RelicEventPageTest, AYesClaimsTheChestsMissionOnTheServer) {
  EnterRelic();
  GoAndSettle("Lobby/StageSelect/_Chapter_evRelic01_01/Map", Param({}));
  CUI_Utility* ui = CGlobalManager::UIUtility();
  Relic()->OnIslandClicked(Relic()->MapController->MapRenderer->GetIsland("_Stage_evRelic01_Chest"));
  ASSERT_TRUE(StepUntil([&] { return !ui->OpenBoxes().empty(); }));
  CUI_MessageBox* box = ui->OpenBoxes().front();
  ASSERT_TRUE(StepUntil([&] { return box->canPress(); }));
  box->Yes->SimulateClickOnce();
  // The server grants the chest's reward and the mission's flag.
  ASSERT_TRUE(StepUntil([&] { return CMissionManager::IsMissionDone("_Mission_evRelic01_Chest"); }));
  int64_t shards = 0;
  OnServer([&](server::GameDatabase::Transaction& t) { auto item = server::PlayerStore::FindItem(t, pid_, "_Item_evRelic01_01", "item");
    shards = item ? item->quantity : 0; });
  EXPECT_EQ(shards, 50);
  // The reward is presented; a tap through it, as a player does, ends the chest's task.
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem");
    if (!got || !got->activeInHierarchy()) return true;
    if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
      if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
    return false;
  }));
  StepFrames(30);
  // The overlay beside the stage lists counts the shards the chest gave.
  auto* overlay = dynamic_cast<CL_StageSelect_Relic01_StageListOverlay*>(Relic()->StageListOverlay.Get());
  ASSERT_NE(overlay, nullptr);
  ASSERT_FALSE(overlay->Resources.empty());
  EXPECT_EQ(overlay->Resources.front().UIText->text(), "50");
}

// The relic event's shop, opened by the map's shop address over the local server.
class RelicShopPageTest : public RelicEventPageTest {
 protected:
  using Shop = CL_StageSelect_Relic01_ShopPage;
  Shop* OpenShop() {
    EnterRelic();
    GoAndSettle("Lobby/StageSelect/_Chapter_evRelic01_01/EventShop", Param({}));
    auto shops = engine::GameObject::FindObjectsOfType<Shop>(true);
    Shop* shop = shops.empty() ? nullptr : shops.front();
    if (shop) StepUntil([&] { return shop->IsSetUpDone(); });
    return shop;
  }
  static std::shared_ptr<CPlayerInfo::CTreasureBox::TreasureBox> Box() {
    return CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox(Shop::kBoxId);
  }
  static CUI_CostBox* TopCostBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  }
  static int32_t CostBoxesOpen() {
    int32_t n = 0;
    for (CUI_CostBox* box : engine::GameObject::FindObjectsOfType<CUI_CostBox>(true))
      if (!box->isDismissed()) ++n;
    return n;
  }
  void Answer(bool yes) {
    ASSERT_TRUE(StepUntil([&] { return TopCostBox() && TopCostBox()->canPress(); }));
    CUI_CostBox* box = TopCostBox();
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }
  std::string Title() { return manager->TopMenu->Title->text(); }
};

TEST_F(RelicShopPageTest, TheShopOpensOnTheDrawTabAndTheArrowsSwitchSpeakerAndTitle) {
  Shop* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/_Chapter_evRelic01_01/EventShop");
  EXPECT_EQ(Relic()->State(), CL_StageSelect_EventPageSimple::EState::Shop);
  // The set-up fetched the event's box with its price in the event's currency.
  ASSERT_TRUE(Box());
  ASSERT_TRUE(Box()->GetAPriceItem());
  EXPECT_EQ(Box()->GetAPriceItem()->ItemId, Shop::kCurrencyId);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_c0090");
  EXPECT_EQ(Title(), "Relic Chest");
  // The trade tab lists this event's products only, not the store's other event products.
  std::vector<std::string> listed;
  for (const auto& m : shop->ProductModels()) listed.push_back(m->ProductInfo->ProductId);
  EXPECT_EQ(listed, (std::vector<std::string>{"_Product_evRelic01_Herb", "_Product_evRelic01_Iron"}));

  shop->BtnRight->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 1);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_c0042");
  EXPECT_EQ(Title(), "Relic Trade");
  // The trade tab shows a row for each product, made from the template's own row.
  EXPECT_EQ(ShownProducts(shop), (std::vector<std::string>{"_Product_evRelic01_Herb", "_Product_evRelic01_Iron"}));
  EXPECT_FALSE(shop->Dialog->gameObject()->activeSelf());
  shop->BtnLeft->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_c0090");

  // Showing the page again always comes back to the draw tab.
  shop->BtnRight->SimulateClickOnce();
  StepFrames(2);
  shop->Show(true, false);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(Title(), "Relic Chest");
}

TEST_F(RelicShopPageTest, ADrawAsksForUpToFiftyOnceAtATimeAndARefusedOneGivesNothing) {
  Shop* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  // A declined draw sends nothing.
  shop->P1_MainButton->SimulateClickOnce();
  StepFrames(2);
  ASSERT_TRUE(StepUntil([&] { return TopCostBox() != nullptr; }));
  EXPECT_TRUE(shop->IsBusy());
  // A second press while the first draw waits opens no second box.
  shop->P1_MainButton->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(CostBoxesOpen(), 1);
  Answer(false);
  EXPECT_TRUE(StepUntil([&] { return !shop->IsBusy(); }));
  EXPECT_EQ(Box()->BoxPhase(), 0);

  // With shards a draw of one pays the box's price on the server, takes one prize out of the box
  // and, once the prize has been shown, frees the page for the next draw.
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, Shop::kCurrencyId, "item", 30); });
  CSaveManager::Inventory_SaveFile::Item held;
  held.InvId = std::string(Shop::kCurrencyId) + "#held";
  held.ItemId = Shop::kCurrencyId;
  held.Quantity = 30;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(held, CPlayerInfo::CInventory::EItemType::item,
                                                       CPlayerInfo::CInventory::EInventoryType::REGULAR);
  shop->P1_MainButton->SimulateClickOnce();
  StepFrames(2);
  Answer(true);
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem");
    if (!shop->IsBusy()) return true;
    if (got && got->activeInHierarchy())
      if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
        if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
    return false;
  }));
  int64_t shards = -1;
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto item = server::PlayerStore::FindItem(t, pid_, Shop::kCurrencyId, "item");
    shards = item ? item->quantity : 0;
  });
  EXPECT_EQ(shards, 20);
  int32_t left = 0;
  for (const auto& entry : Box()->CurrentPhase()->GetRewards()) left += entry.Left;
  EXPECT_EQ(left, 39);
}

TEST_F(RelicShopPageTest, TheContentsPanelHidesTheShellAndItsExitBringsItBack) {
  Shop* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  shop->P1_ListButton->SimulateClickOnce();
  StepFrames(30);
  EXPECT_TRUE(shop->TreasureBox->IsShow());
  EXPECT_FALSE(manager->TopMenu->IsShowedBar());
  EXPECT_FALSE(shop->TreasureBox->PageModels().empty());
  // The page's prizes are shown in cells made from the template's own prize.
  int shownPrizes = 0;
  for (const auto& item : shop->TreasureBox->BoxList->ScrollViewItems())
    if (item && item->gameObject()->activeSelf()) ++shownPrizes;
  EXPECT_GT(shownPrizes, 0);
  shop->TreasureBox->ExitBtn[0]->SimulateClickOnce();
  StepFrames(30);
  EXPECT_FALSE(shop->TreasureBox->IsShow());
  EXPECT_TRUE(manager->TopMenu->IsShowed());
  EXPECT_TRUE(manager->TopMenu->IsShowedBar());
}

// The winter festival's shop: the event map's shop address over the local server, everything the
// page shows of the festival read from the host chapter's shop description.
class WinterShopPageTest : public EventPageSimpleTest {
 protected:
  using Shop = CL_StageSelect_EventShopPageSimple;
  Shop* OpenShop() {
    EnterEntryView();
    GoAndSettle("Lobby/StageSelect/_Chapter_Event_Winter/EventShop", Param({}));
    auto shops = engine::GameObject::FindObjectsOfType<Shop>(true);
    Shop* shop = shops.empty() ? nullptr : shops.front();
    if (shop) StepUntil([&] { return shop->IsSetUpDone(); });
    return shop;
  }
  std::string Title() { return manager->TopMenu->Title->text(); }
};

TEST_F(WinterShopPageTest, TheShopOpensOnTheDrawTabWithTheFestivalsBoxAndSwitchesToItsTrades) {
  Shop* shop = OpenShop();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Event()->State(), CL_StageSelect_EventPageSimple::EState::Shop);
  // The box of the description was fetched, priced in the festival's medals.
  auto box = CGlobalManager::PlayerInfo()->TreasureBox()->GetTreasureBox("box_evWinter_Bingo");
  ASSERT_TRUE(box);
  ASSERT_TRUE(box->GetAPriceItem());
  EXPECT_EQ(box->GetAPriceItem()->ItemId, "_Item_EventMedal");
  EXPECT_EQ(shop->TreasureBoxKind(), Shop::ETreasureBoxType::Bingo);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_Aria");
  EXPECT_EQ(Title(), "Festival Draw");
  // Only the products of this event are traded: not the relic event's, not those of no event.
  std::vector<std::string> listed;
  for (const auto& m : shop->ProductModels()) listed.push_back(m->ProductInfo->ProductId);
  EXPECT_EQ(listed, (std::vector<std::string>{"_Product_evWinter_Crystal", "_Product_evWinter_Herb"}));
  // The top menu counts the festival's own resources.
  EXPECT_EQ(manager->TopMenu->ResourcesBar->resourcesIds, (std::vector<std::string>{"_Item_EventMedal", "_Item_GCoin_001"}));

  shop->BtnRight->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 1);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_Bram");
  EXPECT_EQ(Title(), "Festival Exchange");
  // The trade tab shows a row for each product, made from the template's own row.
  EXPECT_EQ(ShownProducts(shop), (std::vector<std::string>{"_Product_evWinter_Crystal", "_Product_evWinter_Herb"}));
  EXPECT_FALSE(shop->Dialog->gameObject()->activeSelf());
  // A press on the character speaks one of the trade speaker's own lines at once.
  shop->PlayDialogBtn->SimulateClickOnce();
  StepFrames(2);
  EXPECT_TRUE(shop->Dialog->gameObject()->activeSelf());
  shop->Dialog->CompleteAllShowTweenNow();
  EXPECT_EQ(shop->Dialog->Name->text(), "Bram");
  EXPECT_TRUE(shop->Dialog->Message->text() == "Fair trades only. Medals first." ||
              shop->Dialog->Message->text() == "The good iron goes fast in winter.")
      << shop->Dialog->Message->text();

  // Showing the page again lands on the draw tab, its speaker kept.
  shop->Show(true, false);
  EXPECT_EQ(shop->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(shop->CharItem->CurrentUnitId(), "_Unit_Aria");
  EXPECT_EQ(Title(), "Festival Draw");
  EXPECT_FALSE(shop->Dialog->gameObject()->activeSelf());
}

TEST_F(WinterShopPageTest, AChapterWithoutAShopDescriptionGivesAnEmptyOneAndListsNothingOfOtherEvents) {
  // The relic chapter carries no shop description and names no event: nothing of the winter
  // festival's or the relic event's products belongs to it.
  const Shop::CShopData data = Shop::ReadShopData("_Chapter_evRelic01_01");
  EXPECT_TRUE(data.TreasureBox.empty());
  EXPECT_TRUE(data.TreasurePage.Units.empty());
  const Shop::CShopData winter = Shop::ReadShopData("_Chapter_Event_Winter");
  EXPECT_EQ(winter.TreasureBox, "box_evWinter_Bingo");
  ASSERT_EQ(winter.TreasurePage.Units.size(), 1u);
  EXPECT_EQ(winter.TreasurePage.Units[0].RareDialog.size(), 1u);
  EXPECT_EQ(winter.TreasurePage.Units[0].NormalDialog.size(), 2u);
  EXPECT_EQ(winter.TreasureBoxUI.Banner, "_evShopBanner_Winter_{0}");
  EXPECT_TRUE(Shop::ReadShopData("_Chapter_NoSuchChapter").TreasureBox.empty());
}

// The festival's bingo board, made over the shop from its overlay asset and played against the
// local server's card.
class WinterBingoTest : public WinterShopPageTest {
 protected:
  using Bingo = CL_StageSelect_EventBingoSimple;
  using Cell = CL_StageSelect_EventBingoButtonObject;
  static constexpr const char* kBox = "box_evWinter_Bingo";
  Bingo* OpenBoard() {
    shop_ = OpenShop();
    if (!shop_) return nullptr;
    StepUntil([&] { return shop_->BingoPage() && shop_->BingoPage()->IsSetUpDone(); });
    return shop_->BingoPage();
  }
  void GiveMedals(int32_t n) {
    OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, "_Item_EventMedal", "item", n); });
    CSaveManager::Inventory_SaveFile::Item held;
    held.InvId = "_Item_EventMedal#held";
    held.ItemId = "_Item_EventMedal";
    held.Quantity = n;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(held, CPlayerInfo::CInventory::EItemType::item,
                                                         CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  int64_t MedalsOnServer() {
    int64_t n = -1;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto item = server::PlayerStore::FindItem(t, pid_, "_Item_EventMedal", "item");
      n = item ? item->quantity : 0;
    });
    return n;
  }
  static CUI_CostBox* TopCostBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
  }
  // Answers the cost box, with the largest amount it offers when asked to.
  void Answer(bool yes, bool max = false) {
    ASSERT_TRUE(StepUntil([&] { return TopCostBox() && TopCostBox()->canPress(); }));
    CUI_CostBox* box = TopCostBox();
    lastQuestion_ = box->Message ? box->Message->text() : std::string();
    if (max && box->Max) box->Max->SimulateClickOnce();
    lastAmount_ = box->Amount();
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }
  // Lets the opening run to its end: the prizes' presentation tapped through, the renewal
  // message (when one shows) kept for the test.
  void Finish(Bingo* board) {
    ASSERT_TRUE(StepUntil([&] {
      if (!board->IsBusy()) return true;
      engine::GameObject* got = engine::GameObject::Find("_LobbyPrefab_GetNewItem");
      if (got && got->activeInHierarchy())
        if (engine::Transform* tap = got->transform()->Find("AllRoot/Darken"); tap && tap->gameObject()->activeInHierarchy())
          if (auto* b = tap->gameObject()->GetComponent<CUI_UGUIButton>()) b->SimulateClickOnce();
      return false;
    }));
    StepFrames(3);
  }
  void Open(Bingo* board, int32_t x, int32_t y) {
    board->bingoButtonObjects[static_cast<size_t>(x + 3 * y)]->redeemRewardBtn->SimulateClickOnce();
    StepFrames(2);
    Answer(true);
    Finish(board);
  }
  static bool Got(const engine::Ref<Cell>& view) { return view->rewardGotGO->activeSelf(); }
  static bool ItemShown(const engine::Ref<Cell>& view) { return view->rewardItem->gameObject()->activeSelf(); }
  std::vector<std::string> OpenMessages() {
    std::vector<std::string> texts;
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) texts.push_back(box->MessageText());
    return texts;
  }
  void CloseMessages() {
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) {
      StepUntil([&] { return box->canPress(); });
      (box->Ok && box->Ok->gameObject()->activeInHierarchy() ? box->Ok : box->Yes)->SimulateClickOnce();
    }
    StepFrames(10);
  }
  Shop* shop_ = nullptr;
  std::string lastQuestion_;
  int32_t lastAmount_ = 0;
};

TEST_F(WinterBingoTest, TheBoardIsReadyHiddenAndTheDrawButtonShowsItInPlaceOfTheShell) {
  Bingo* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->IsShow());
  // Nine cells laid row by row, every prize hidden; the line bonuses show their prizes.
  ASSERT_GE(board->bingoButtonObjects.size(), 9u);
  for (int32_t i = 0; i < 9; ++i) {
    const auto& view = board->bingoButtonObjects[static_cast<size_t>(i)];
    EXPECT_TRUE(view->gameObject()->activeSelf()) << i;
    EXPECT_EQ(view->XPos(), i % 3) << i;
    EXPECT_EQ(view->YPos(), i / 3) << i;
    EXPECT_FALSE(ItemShown(view)) << i;
    EXPECT_FALSE(Got(view)) << i;
  }
  EXPECT_EQ(board->LeftBingoAmount(), 9);
  EXPECT_TRUE(board->horizontalBingoWarp->activeSelf());
  EXPECT_TRUE(board->verticalBingoWarp->activeSelf());
  EXPECT_FALSE(board->_resetBoxBtnGO->activeSelf());
  for (const auto& view : board->verticalBingoObjects) {
    EXPECT_TRUE(ItemShown(view));
    EXPECT_FALSE(Got(view));
  }
  EXPECT_EQ(board->_resourcesBar->resourcesIds, (std::vector<std::string>{"_Item_EventMedal"}));

  shop_->P1_MainButton->SimulateClickOnce();
  StepFrames(30);
  EXPECT_TRUE(board->IsShow());
  EXPECT_FALSE(manager->TopMenu->IsShowed());
  EXPECT_FALSE(manager->TopMenu->BackButton->IsShowed());
  EXPECT_FALSE(manager->BottomMenu->IsShowMenuButton());
  // The board is not a draw: nothing was asked or paid.
  EXPECT_EQ(TopCostBox(), nullptr);
  board->_closeBtn->SimulateClickOnce();
  StepFrames(30);
  EXPECT_FALSE(board->IsShow());
  EXPECT_TRUE(manager->TopMenu->IsShowed());
  EXPECT_TRUE(manager->TopMenu->BackButton->IsShowed());
  EXPECT_TRUE(manager->BottomMenu->IsShowMenuButton());
}

TEST_F(WinterBingoTest, OpeningAWholeRowPaysPerCellAndEarnsThatRowsBonusOnly) {
  Bingo* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  // A declined question sends nothing.
  board->bingoButtonObjects[0]->redeemRewardBtn->SimulateClickOnce();
  StepFrames(2);
  Answer(false);
  ASSERT_TRUE(StepUntil([&] { return !board->IsBusy(); }));
  EXPECT_EQ(lastQuestion_, "Open this cell?");
  EXPECT_EQ(board->LeftBingoAmount(), 9);

  GiveMedals(100);
  for (int32_t x = 0; x < 3; ++x) Open(board, x, 0);
  EXPECT_EQ(MedalsOnServer(), 85);
  EXPECT_EQ(board->LeftBingoAmount(), 6);
  for (int32_t i = 0; i < 9; ++i) {
    const auto& view = board->bingoButtonObjects[static_cast<size_t>(i)];
    EXPECT_EQ(Got(view), i < 3) << i;
    EXPECT_EQ(ItemShown(view), i < 3) << i;
    if (i < 3) EXPECT_FLOAT_EQ(view->rewardItem->GetImageColor().r, 0.5f) << i;
  }
  // The first row's bonus sits on the vertical edge; no column is full yet.
  EXPECT_TRUE(Got(board->verticalBingoObjects[0]));
  EXPECT_FALSE(Got(board->verticalBingoObjects[1]));
  for (const auto& view : board->horizontalBingoObjects) EXPECT_FALSE(Got(view));
  EXPECT_TRUE(OpenMessages().empty());
}

TEST_F(WinterBingoTest, OpeningEveryCellLeftRenewsTheCardAndTheLoopingCardResetsOnceTouched) {
  Bingo* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  GiveMedals(200);
  Open(board, 1, 1);
  ASSERT_EQ(board->LeftBingoAmount(), 8);
  // Several at once: up to every cell left, the server choosing them.
  board->_redeemAllBtn->SimulateClickOnce();
  StepFrames(2);
  Answer(true, true);
  EXPECT_EQ(lastQuestion_, "Open several cells? The cells are chosen for you.");
  EXPECT_EQ(lastAmount_, 8);
  Finish(board);
  EXPECT_EQ(OpenMessages(), (std::vector<std::string>{"The card is cleared. A new card is ready!"}));
  CloseMessages();
  EXPECT_EQ(MedalsOnServer(), 155);
  // The next card has no bonuses: it can be reset, though not before a cell is open.
  EXPECT_EQ(board->LeftBingoAmount(), 9);
  EXPECT_FALSE(board->horizontalBingoWarp->activeSelf());
  EXPECT_FALSE(board->verticalBingoWarp->activeSelf());
  EXPECT_TRUE(board->_resetBoxBtnGO->activeSelf());
  EXPECT_TRUE(board->_resetBoxBtnDisable->activeSelf());
  for (int32_t i = 0; i < 9; ++i) EXPECT_FALSE(ItemShown(board->bingoButtonObjects[static_cast<size_t>(i)])) << i;

  Open(board, 2, 2);
  EXPECT_FALSE(board->_resetBoxBtnDisable->activeSelf());
  board->_resetBoxBtn->SimulateClickOnce();
  StepFrames(2);
  ASSERT_EQ(OpenMessages(), (std::vector<std::string>{"Start a new card? The prizes still hidden on this one are lost."}));
  CloseMessages();
  ASSERT_TRUE(StepUntil([&] { return !board->IsBusy(); }));
  EXPECT_EQ(OpenMessages(), (std::vector<std::string>{"The card is cleared. A new card is ready!"}));
  CloseMessages();
  EXPECT_EQ(board->LeftBingoAmount(), 9);
  EXPECT_TRUE(board->_resetBoxBtnDisable->activeSelf());
}

TEST_F(WinterBingoTest, ABoardWhoseBoxThePlayerLacksSaysSoAndDrawsNothing) {
  Bingo* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  CGlobalManager::PlayerInfo()->TreasureBox()->TreasureBoxCache.erase(kBox);
  board->RefreshBingoUI();
  StepFrames(5);
  EXPECT_EQ(board->LeftBingoAmount(), 0);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u);
  CloseMessages();
  // An opening without the box asks nothing and sends nothing.
  board->bingoButtonObjects[0]->redeemRewardBtn->SimulateClickOnce();
  StepFrames(5);
  EXPECT_EQ(TopCostBox(), nullptr);
  EXPECT_FALSE(board->IsBusy());
}

}  // namespace
