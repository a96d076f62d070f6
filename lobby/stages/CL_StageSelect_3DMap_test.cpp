// The 3D island map from the sample content's map template and island model: a chapter's map
// built from its design data (islands, lines, configuration), the show rules of islands and
// connectors, the camera root's limits, the connector line's growth, the island's tap rules, the
// delayed hide and the availability records of the event page base.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/scene/QvPerSceneSettingManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/cson/CSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"
#include "battle/islandmap/CL_StageSelect_3DMap_Island.h"
#include "lobby/stages/CL_StageSelect_3DMap_IslandRoot.h"
#include "lobby/stages/IL_StageSelect_3DMapController.h"
#include "lobby/stages/IL_StageSelect_3DMapEventPage.h"
#include "lobby/stages/StageSelectTestSupport.h"

namespace {

// The plainest concrete controller: it shows through its renderer.
class Map3DTestController : public IL_StageSelect_3DMapController {
 public:
  bool IsShow() const override { return MapRenderer && MapRenderer->IsShow(); }
  void Show(bool show, bool anim) override {
    if (MapRenderer) MapRenderer->Show(show, anim);
  }
};

class Map3DTestEventPage : public IL_StageSelect_3DMapEventPage {
 public:
  std::string HostChapterId() const override { return "_Chapter_1"; }
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return nullptr; }
  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool, bool) override {}
};

using Map3DRenderer = CL_StageSelect_3DMapRenderer;

class Map3DTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_3DMap");
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", "_island_Plain", engine::AssetKind::Template,
                                    ".template.yaml");
    // The lobby scene's per-scene cache, through which the islands load their models.
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_StageSelect_3DMap");
    ASSERT_TRUE(tpl);
    engine::GameObject* made = tpl->Instantiate(manager->transform());
    map = made;
    renderer = made->GetComponentInChildren<Map3DRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The controller stands on the map's rect, which holds the name plates.
    controller = made->AddComponent<Map3DTestController>();
    controller->MapRenderer = engine::Ref<Map3DRenderer>(renderer);
    StepFrames(2);
  }

  // A chapter with islands A (0, 0), B (3, 1) and C (5, 0), a stage D without island data, and
  // the given lines and configuration.
  static std::shared_ptr<CB_ChapterData> Chapter(const std::string& id, const std::string& mapParam) {
    auto chapter = std::make_shared<CB_ChapterData>();
    chapter->m_id = id;
    chapter->_param = CSON::FromJSON(mapParam);
    auto stage = [&](const std::string& sid, const std::string& param) {
      auto s = std::make_shared<CB_ChapterStageData>();
      s->m_id = sid;
      s->m_param = CSON::FromJSON(param);
      s->ChapterData(chapter);
      chapter->m_stage.push_back(s);
    };
    stage("A", R"({"IslandData": {"PosX": 0, "PosY": 0, "PrefabId": "_island_Plain"}})");
    stage("B", R"({"IslandData": {"PosX": 3, "PosY": 1, "PrefabId": "_island_Plain", "IslandId": "ignored"}})");
    stage("C", R"({"IslandData": {"PosX": 5, "PosY": 0, "PrefabId": "_island_Plain"}})");
    stage("D", R"({})");
    return chapter;
  }
  static constexpr const char* kLines = R"({
    "MapConfig": {"GridSize": 2, "BoundExtend": 1},
    "MapLines": [
      {"ConnectorId": "mine", "Points": [{"Island": "A"}, {"PosX": 1, "PosY": 2}, {"Island": "B"}]},
      {"Points": [{"Island": "A"}, {"Island": "D"}]},
      {"Points": [{"Island": "B"}, {"Island": "C"}]}
    ]})";

  void Build(const std::shared_ptr<CB_ChapterData>& chapter) {
    auto task = manager->StartCoroutine(controller->SetChapterData(chapter));
    ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  }
  CL_StageSelect_3DMap_Connector* ConnectorOfLine(size_t i) {
    return i < controller->MapLines().size() ? renderer->GetConnector(controller->MapLines()[i].ConnectorId) : nullptr;
  }
  void Seconds(float s) { StepFrames(static_cast<int>(s * 60.0f) + 1, 1.0f / 60.0f); }

  engine::GameObject* map = nullptr;
  Map3DRenderer* renderer = nullptr;
  Map3DTestController* controller = nullptr;
};

TEST_F(Map3DTest, BuildsIslandsAndLinesFromTheChapterAndDropsLinesToMissingIslands) {
  Build(Chapter("_Chapter_Map", kLines));
  EXPECT_FLOAT_EQ(renderer->Config().GridSize, 2.0f);
  EXPECT_FLOAT_EQ(renderer->Config().BoundExtend, 1.0f);
  EXPECT_EQ(renderer->Config().UIHost.Get(), controller->transform());
  for (const char* id : {"A", "B", "C"}) {
    IL_StageSelect_3DMap_IslandRoot* island = renderer->GetIsland(id);
    ASSERT_NE(island, nullptr) << id;
    EXPECT_FALSE(island->IsShow()) << id;
    EXPECT_NE(island->Island(), nullptr) << id;
    EXPECT_EQ(island->IslandData().IslandId, id);
    EXPECT_EQ(island->gameObject()->name(), id);
  }
  EXPECT_EQ(renderer->GetIsland("D"), nullptr);
  EXPECT_EQ(renderer->GetIsland("B")->transform()->localPosition(), engine::Vector3(6.0f, 0.0f, 2.0f));

  // The line to D (no island data) is gone; the others got generated ids in order, whatever the
  // data said, and their points in order with the islands' grid positions.
  ASSERT_EQ(controller->MapLines().size(), 2u);
  EXPECT_EQ(controller->MapLines()[0].ConnectorId, "Connector_0");
  EXPECT_EQ(controller->MapLines()[1].ConnectorId, "Connector_1");
  CL_StageSelect_3DMap_Connector* first = ConnectorOfLine(0);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsShow());
  const auto& points = first->ConnectorData().Points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(std::vector<float>({points[0].X, points[0].Y, points[1].X, points[1].Y, points[2].X, points[2].Y}),
            std::vector<float>({0, 0, 1, 2, 3, 1}));

  // The same chapter again keeps the map; a clean-up restarts the connector ids.
  IL_StageSelect_3DMap_IslandRoot* a = renderer->GetIsland("A");
  Build(Chapter("_Chapter_Map", kLines));
  EXPECT_EQ(renderer->GetIsland("A"), a);
  renderer->CleanUp();
  EXPECT_EQ(renderer->GetIsland("A"), nullptr);
  EXPECT_EQ(renderer->SpawnConnector({})->ConnectorData().ConnectorId, "Connector_0");
  EXPECT_EQ(renderer->SpawnConnector({})->ConnectorData().ConnectorId, "Connector_1");
}

TEST_F(Map3DTest, AChapterWithoutConfigurationKeepsThePreviousOne) {
  Build(Chapter("_Chapter_Plain", R"({})"));
  EXPECT_FLOAT_EQ(renderer->Config().GridSize, 2.0f);
  EXPECT_TRUE(controller->MapLines().empty());
  Build(Chapter("_Chapter_Wide", R"({"MapConfig": {"GridSize": 7.5}})"));
  Build(Chapter("_Chapter_Plain", R"({})"));
  EXPECT_FLOAT_EQ(renderer->Config().GridSize, 7.5f);
}

TEST_F(Map3DTest, AConnectorShowsOnlyWhenEveryIslandOnItsLineIsShown) {
  Build(Chapter("_Chapter_Map", kLines));
  controller->ShowIsland("B", true, false);
  EXPECT_TRUE(renderer->GetIsland("B")->IsShow());
  EXPECT_FALSE(ConnectorOfLine(0)->IsShow());  // A is still hidden
  EXPECT_FALSE(ConnectorOfLine(1)->IsShow());  // C is still hidden
  controller->ShowIsland("A", true, false);
  EXPECT_TRUE(ConnectorOfLine(0)->IsShow());
  EXPECT_FALSE(ConnectorOfLine(1)->IsShow());
  controller->ShowIsland("A", false, false);
  EXPECT_FALSE(ConnectorOfLine(0)->IsShow());
  EXPECT_FALSE(renderer->GetIsland("A")->IsShow());

  // Shown with animation, the line grows first and the island appears a second later.
  controller->ShowIsland("C", true, true);
  EXPECT_TRUE(ConnectorOfLine(1)->IsShow());
  EXPECT_FALSE(renderer->GetIsland("C")->IsShow());
  Seconds(1.1f);
  EXPECT_TRUE(renderer->GetIsland("C")->IsShow());
}

TEST_F(Map3DTest, TheCameraRootIsClampedToTheShownIslandsWithMarginAndExtension) {
  Build(Chapter("_Chapter_Map", kLines));
  struct Case {
    std::vector<std::string> shown;
    float extend;
    engine::Vector3 asked, expected;
  };
  const std::vector<Case> cases = {
      {{"A", "B"}, 1.0f, {100, 7, 100}, {9, 0, 5}},
      {{"A", "B"}, 1.0f, {-100, -7, -100}, {-3, 0, -3}},
      {{"A", "B"}, 1.0f, {2, 3, 1}, {2, 0, 1}},
      {{}, 4.0f, {100, 0, -100}, {2, 0, -2}},
  };
  for (const Case& c : cases) {
    for (const char* id : {"A", "B", "C"}) controller->ShowIsland(id, false, false);
    for (const std::string& id : c.shown) controller->ShowIsland(id, true, false);
    auto config = renderer->Config();
    config.BoundExtend = c.extend;
    renderer->SetConfig(config);
    renderer->ResetMapBound();
    renderer->CameraRootPosition(c.asked);
    EXPECT_EQ(renderer->CameraRootPosition(), c.expected) << c.shown.size() << " shown, asked " << c.asked.x;
  }
  // A change of the shown state empties the cached limits; showing again with the same state
  // keeps them (here, through a configuration change that only a new computation would see).
  controller->ShowIsland("A", true, false);
  renderer->CameraRootPosition({100, 0, 100});
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(6, 0, 6));  // A alone, extension 4
  auto config = renderer->Config();
  config.BoundExtend = 0.0f;
  renderer->SetConfig(config);
  renderer->GetIsland("A")->Show(true, false);
  renderer->CameraRootPosition({100, 0, 100});
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(6, 0, 6));
  renderer->ResetMapBound();
  renderer->CameraRootPosition({100, 0, 100});
  EXPECT_EQ(renderer->CameraRootPosition(), engine::Vector3(2, 0, 2));
}

TEST_F(Map3DTest, AConnectorLineGrowsAlongItsLengthAndALoneGridPointNeverGrows) {
  Build(Chapter("_Chapter_Map", R"({})"));
  CL_StageSelect_3DMap_Connector* bent = renderer->SpawnConnector({"bent", {{0, 0}, {2, 0}, {2, 2}}});
  ASSERT_NE(bent, nullptr);
  CL_StageSelect_3DMap_ConnectorLine* line = bent->ConnectorLine.Get();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->distanceWSAtPoints, std::vector<float>({0.0f, 0.5f, 1.0f}));
  line->Draw(0.75f);
  ASSERT_EQ(line->currentPoints.size(), 3u);
  // Map (4, 0, 4) is local (4, 4, 0.4): the line draws in a turned space, 0.4 below the floor.
  EXPECT_EQ(line->currentPoints[2], (line->points[1] + line->points[2]) * 0.5f);
  EXPECT_EQ(line->points[2], engine::Vector3(4.0f, 4.0f, 0.4f));

  bent->Show(true, true);
  StepFrames(3, 1.0f / 60.0f);
  EXPECT_TRUE(line->headEffect->activeSelf());
  EXPECT_LT(line->currentPoints.size(), 3u);
  Seconds(1.1f);
  EXPECT_EQ(line->currentPoints.size(), 3u);
  EXPECT_FALSE(line->headEffect->activeSelf());

  CL_StageSelect_3DMap_Connector* lone = renderer->SpawnConnector({"lone", {{1, 1}}});
  CL_StageSelect_3DMap_ConnectorLine* loneLine = lone->ConnectorLine.Get();
  const bool headBefore = loneLine->headEffect->activeSelf();
  lone->Show(true, true);
  Seconds(1.1f);
  EXPECT_EQ(loneLine->headEffect->activeSelf(), headBefore);
  EXPECT_EQ(loneLine->lineRenderer->positions.size(), 1u);
}

TEST_F(Map3DTest, AnIslandClicksOnlyWhenShownAndThePointerStayedWithinFiftyPixels) {
  Build(Chapter("_Chapter_Map", kLines));
  IL_StageSelect_3DMap_IslandRoot* a = renderer->GetIsland("A");
  std::vector<std::string> calls;
  controller->OnIslandClicked = [&](IL_StageSelect_3DMap_IslandRoot* i) { calls.push_back("click " + i->IslandData().IslandId); };
  a->OnDown = [&](IL_StageSelect_3DMap_IslandRoot*) { calls.push_back("down"); };
  a->OnUp = [&](IL_StageSelect_3DMap_IslandRoot*) { calls.push_back("up"); };
  auto press = [&](float moved) {
    calls.clear();
    a->PointerPressed({100, 100});
    a->PointerReleased();
    a->PointerReleasedOverSelf({100 + moved, 100});
    return calls;
  };
  EXPECT_TRUE(press(0).empty());  // hidden: nothing
  controller->ShowIsland("A", true, false);
  EXPECT_EQ(press(50), std::vector<std::string>({"down", "up", "click A"}));
  EXPECT_EQ(press(60), std::vector<std::string>({"down", "up"}));
}

// The tap area is an upright capsule centred on the island root: a ray from the map's height
// meets it over the island and within its radius, never beside it, and never while the island is
// hidden or its area is off.
TEST_F(Map3DTest, AnIslandsTapAreaMeetsRaysOverItOnlyWhileShownAndOn) {
  Build(Chapter("_Chapter_Map", kLines));
  IL_StageSelect_3DMap_IslandRoot* a = renderer->GetIsland("A");
  ASSERT_NE(a, nullptr);
  const engine::Vector3 at = a->transform()->position();
  const float r = a->Collider.radius;
  auto down = [&](float side, float slant) {
    const engine::Vector3 from = at + engine::Vector3(side, 10.0f, -10.0f * slant);
    engine::Vector3 d = engine::Vector3(0.0f, -1.0f, slant);
    d = d * (1.0f / d.magnitude());
    return a->TapDistance(engine::Ray{from, d});
  };
  EXPECT_LT(down(0.0f, 0.0f), 0.0f) << "hidden";
  controller->ShowIsland("A", true, false);
  const struct {
    float side, slant;
    bool meets;
  } rays[] = {{0.0f, 0.0f, true}, {r * 0.9f, 0.0f, true}, {r * 1.2f, 0.0f, false},
              {0.0f, 1.0f, true}, {r * 0.9f, 1.0f, true}, {r * 3.0f, 1.0f, false}};
  for (const auto& ray : rays) EXPECT_EQ(down(ray.side, ray.slant) >= 0.0f, ray.meets) << ray.side << " " << ray.slant;
  a->EnableIslandButton(false);
  EXPECT_LT(down(0.0f, 0.0f), 0.0f) << "area off";
}

TEST_F(Map3DTest, AHideWaitsFourTenthsOfASecondAndAShowCancelsIt) {
  renderer->Show(true, false);
  EXPECT_TRUE(renderer->IsShow());
  renderer->Show(false, false);
  Seconds(0.2f);
  renderer->Show(true, false);
  Seconds(0.5f);
  EXPECT_TRUE(renderer->IsShow());
  renderer->Show(false, false);
  EXPECT_TRUE(renderer->IsShow());
  Seconds(0.5f);
  EXPECT_FALSE(renderer->IsShow());
  EXPECT_FALSE(renderer->gameObject()->activeSelf());
}

TEST_F(Map3DTest, FocusMovesTheRootAndZoomsTheCameraWhichAPlainFocusLeavesZoomed) {
  Build(Chapter("_Chapter_Map", kLines));
  for (const char* id : {"A", "B"}) controller->ShowIsland(id, true, false);
  IL_StageSelect_3DMap_IslandRoot* b = renderer->GetIsland("B");
  renderer->FocusIsland(b, true);
  Seconds(1.1f);
  EXPECT_EQ(renderer->CameraRoot->position(), b->transform()->position());
  EXPECT_FLOAT_EQ(renderer->cam->transform()->localPosition().z, Map3DRenderer::kZoomDepth);
  EXPECT_TRUE(b->Pointer->gameObject()->activeSelf());
  EXPECT_FALSE(renderer->GetIsland("A")->UIWrap->gameObject()->activeSelf());
  renderer->FocusIsland(renderer->GetIsland("A"), false);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(renderer->cam->transform()->localPosition().z, Map3DRenderer::kZoomDepth);
  EXPECT_FALSE(b->Pointer->gameObject()->activeSelf());
  EXPECT_TRUE(b->UIWrap->gameObject()->activeSelf());
  renderer->FocusIsland(nullptr, false);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(renderer->cam->transform()->localPosition().z, 0.0f);
}

TEST_F(Map3DTest, WithoutAUICameraEachNamePlateSitsOnItsIslandsScreenPointAndShrinksWithDistance) {
  ASSERT_FALSE(Map3DRenderer::HasUICamera());
  // The map stands in a page of the lobby's canvas, which lies over the screen in pixels.
  auto* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->AddComponent<engine::Canvas>();
  map->transform()->SetParent(canvas->transform(), false);
  Build(Chapter("_Chapter_Map", kLines));
  for (const char* id : {"A", "B", "C"}) controller->ShowIsland(id, true, false);
  StepFrames(3);
  std::vector<engine::Vector2> centres;
  for (const char* id : {"A", "B", "C"}) {
    IL_StageSelect_3DMap_IslandRoot* island = renderer->GetIsland(id);
    auto* plate = dynamic_cast<engine::RectTransform*>(island->UIWrap.Get());
    ASSERT_NE(plate, nullptr) << id;
    ASSERT_TRUE(plate->gameObject()->activeInHierarchy()) << id;
    const auto screen = renderer->MapPosToScreenPoint(island->transform()->position());
    ASSERT_TRUE(screen && screen->z > 0.0f) << id;
    const engine::Rect drawn = engine::CanvasLayout::ScreenRectOf(plate);
    EXPECT_NEAR(drawn.center().x, screen->x, 1.0f) << id;
    EXPECT_NEAR(drawn.center().y, screen->y, 1.0f) << id;
    centres.push_back(drawn.center());
  }
  // Three islands apart on the map are three plates apart on the screen.
  EXPECT_GT(std::abs(centres[2].x - centres[0].x), 50.0f);
  EXPECT_GT(std::abs(centres[1].y - centres[0].y), 1.0f);
  // The plate of the island nearer the camera is drawn larger.
  auto size = [&](const char* id) { return engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(renderer->GetIsland(id)->UIWrap.Get())).width; };
  auto distance = [&](const char* id) {
    const engine::Vector3 d = renderer->CameraPosition() - renderer->GetIsland(id)->transform()->position();
    return engine::Vector3::Dot(d, d);
  };
  EXPECT_EQ(distance("A") < distance("C"), size("A") > size("C"));
}

TEST_F(Map3DTest, TheMapsCameraDrawsOnlyItsIslandsAndOnlyIntoItsMapView) {
  auto* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->AddComponent<engine::Canvas>();
  map->transform()->SetParent(canvas->transform(), false);
  Build(Chapter("_Chapter_Map", kLines));
  for (const char* id : {"A", "B", "C"}) controller->ShowIsland(id, true, false);
  renderer->Show(true, false);
  // A lobby unit on the scene's own layer, standing on island B: the map must not show it.
  engine::GameObject* unit = engine::GameObject::Create("LobbyUnit");
  unit->transform()->position(renderer->GetIsland("B")->transform()->position() + engine::Vector3(0.0f, 1.5f, 0.0f));
  unit->transform()->localScale({3.0f, 3.0f, 3.0f});
  unit->AddComponent<engine::MeshFilter>()->primitive = "Cube";
  unit->AddComponent<engine::MeshRenderer>()->color(engine::Color(1, 0, 0, 1));
  Seconds(1.5f);  // the islands show after their own delay
  engine::RenderPipeline::RequestPixels();
  StepFrames(1);

  engine::Transform* viewTrs = map->transform()->Find("MapView");
  ASSERT_NE(viewTrs, nullptr);
  auto* image = viewTrs->gameObject()->GetComponent<engine::RawImage>();
  ASSERT_NE(image, nullptr);
  engine::RenderTexture* picture = image->renderTexture();
  ASSERT_NE(picture, nullptr) << "the map view shows the map's picture";
  EXPECT_EQ(renderer->cam->targetTexture(), picture) << "the camera draws into the view, not onto the screen";
  auto count = [](const engine::PixelBuffer& b, auto pred) {
    int n = 0;
    for (int32_t y = 0; y < b.height(); ++y)
      for (int32_t x = 0; x < b.width(); ++x) n += pred(b.Get(x, y)) ? 1 : 0;
    return n;
  };
  // The islands' grassy tops are green; the unit is pure red.
  auto grass = [](engine::Color32 c) { return c.g > 60 && c.g > c.r + 20 && c.g > c.b + 20; };
  auto red = [](engine::Color32 c) { return c.r > 80 && c.g < 30 && c.b < 30; };
  EXPECT_GT(count(picture->buffer(), grass), 0) << "the islands are in the picture";
  EXPECT_EQ(count(picture->buffer(), red), 0) << "the unit's layer is not the map's";
}

// While the map is enabled the scene draws with the map's own graphics setting and no fade-out;
// disabled, the scene's own setting and fade-out come back, however often it is switched.
TEST_F(Map3DTest, TheMapInstallsItsSceneSettingWhileEnabledAndGivesTheScenesBackWhenDisabled) {
  ASSERT_TRUE(renderer->setting) << "the shipped map carries its setting";
  auto* scene = engine::GameObject::Create("SceneSettings")->AddComponent<QvPerSceneSettingManager>();
  auto own = std::make_shared<QvPerSceneSettingScriptableObject>();
  scene->sceneSetting = own;
  scene->shouldEnableSceneFadeout = true;
  for (int round = 0; round < 2; ++round) {
    map->SetActive(false);
    EXPECT_EQ(scene->sceneSetting, own) << round;
    EXPECT_TRUE(scene->shouldEnableSceneFadeout) << round;
    map->SetActive(true);
    EXPECT_EQ(scene->sceneSetting, renderer->setting) << round;
    EXPECT_FALSE(scene->shouldEnableSceneFadeout) << round;
    EXPECT_EQ(scene->CurrentSceneSetting()->name, "IslandMap");
  }
  map->SetActive(false);
  EXPECT_EQ(scene->sceneSetting, own);
  // Disabled twice, the second finds nothing saved and leaves the scene's as they are.
  scene->shouldEnableSceneFadeout = false;
  renderer->enabled(false);
  EXPECT_FALSE(scene->shouldEnableSceneFadeout);
  engine::Object::DestroyImmediate(scene->gameObject());
}

TEST_F(Map3DTest, AnIslandWhoseModelDoesNotLoadIsRegisteredWithoutOneAndLoggedOnce) {
  engine::LogCapture logs;
  auto chapter = Chapter("_Chapter_Broken", R"({})");
  chapter->m_stage[0]->m_param = CSON::FromJSON(R"({"IslandData": {"PrefabId": "_island_Nowhere"}})");
  Build(chapter);
  IL_StageSelect_3DMap_IslandRoot* a = renderer->GetIsland("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Island(), nullptr);
  controller->ShowIsland("A", true, false);
  StepFrames(5);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "Island model is missing: _island_Nowhere"), 1u);
}

TEST_F(Map3DTest, TheEventPageShowsIslandsAsItsAvailabilityRecordSays) {
  Build(Chapter("_Chapter_Map", kLines));
  auto* page = renderer->gameObject()->AddComponent<Map3DTestEventPage>();
  page->MapController = engine::Ref<IL_StageSelect_3DMapController>(controller);
  for (const char* id : {"A", "B", "C"}) controller->ShowIsland(id, true, false);
  CSON empty;
  page->ShowIslandByChapterRecord(*controller->ChapterData(), empty);
  for (const char* id : {"A", "B", "C"}) EXPECT_FALSE(renderer->GetIsland(id)->IsShow()) << id;
  EXPECT_FALSE(ConnectorOfLine(0)->IsShow());

  CSON record;
  record.SetBoolean("A", true);
  record.SetString("B", "yes");  // not a boolean: hidden
  record.SetBoolean("C", true);
  page->ShowIslandByChapterRecord(*controller->ChapterData(), record);
  EXPECT_EQ(std::vector<bool>({renderer->GetIsland("A")->IsShow(), renderer->GetIsland("B")->IsShow(),
                               renderer->GetIsland("C")->IsShow()}),
            std::vector<bool>({true, false, true}));

  // The host chapter's record: one boolean per stage, overwritten on a second fill, and a stage
  // that left the chapter keeps its element.
  ASSERT_NE(page->HostChapterData(), nullptr);
  CSON host;
  host.SetBoolean("_Stage_Gone", true);
  IL_StageSelect_3DMapEventPage::FillChapterRecord(*page->HostChapterData(), host);
  IL_StageSelect_3DMapEventPage::FillChapterRecord(*page->HostChapterData(), host);
  EXPECT_EQ(host.Count(), static_cast<int32_t>(page->HostChapterData()->m_stage.size()) + 1);
  EXPECT_TRUE(host.GetBoolean("_Stage_Gone", false));
  const auto& firstStage = page->HostChapterData()->m_stage[0];
  EXPECT_EQ(host.GetBoolean(firstStage->m_id, !firstStage->Available()), firstStage->Available());
  CSON gates;
  IL_StageSelect_3DMapEventPage::FillChapterStageRecord(*page->HostChapterData(), gates);
  EXPECT_EQ(gates.Count(), 0);  // the campaign chapter has no gate stages
}

}  // namespace
