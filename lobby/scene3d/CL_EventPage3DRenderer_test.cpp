/*
 * Tests the event map in three steps: its data rules alone, then small maps built from templates
 * written by the fixture, then the shipped event scene. The fixture leaves the map object
 * inactive, so a test first sets the page data and references and then activates it, which runs
 * the build. Because models load over several frames, the tests run the loop until the expected
 * objects are in spawnedList before they look at positions. The airship's sky, crew colours and
 * hidden crew are covered as well.
 */
#include "lobby/scene3d/CL_EventPage3DRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "lobby/stages/CL_StageSelect_EventAirShipOnOff.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "lobby/scene3d/QvEventAirShipOverrideCurrentSceneSkyBoxMat.h"
#include "lobby/scene3d/QvEventAirShipRendererControl.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;

// A plain object under a parent.
GameObject* EventRendererChild(const char* name, engine::Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}
using Map = CL_EventPage3DRenderer;

TEST(EventMapData, AMapHoldsTogetherOnlyWithEveryPartInPlace) {
  struct Case {
    const char* name;
    void (*change)(Map::EventAllData&);
    bool valid;
  };
  // Each case makes one change to a fresh sample map, so a failure points at a single rule. The
  // last two accepted cases mark the limits: an enemy is optional, and so are the islands
  // themselves.
  const Case cases[] = {
      {"the sample map", [](Map::EventAllData&) {}, true},
      {"no event id", [](Map::EventAllData& d) { d.EventID.clear(); }, false},
      {"no player model", [](Map::EventAllData& d) { d.playerUnitVisualPrefabID.clear(); }, false},
      {"an island without a model", [](Map::EventAllData& d) { d.allIslands[3].islandVisualPrefabID.clear(); }, false},
      {"an island opened by itself", [](Map::EventAllData& d) { d.allIslands[2].unlockedBy = d.allIslands[2].islandPosID; }, false},
      {"an island opened by no island", [](Map::EventAllData& d) { d.allIslands[2].unlockedBy = Map::IslandPosID{9, 9}; }, false},
      {"an island without an enemy", [](Map::EventAllData& d) { d.allIslands[1].enemyVisualPrefabID.clear(); }, true},
      {"no islands", [](Map::EventAllData& d) { d.allIslands.clear(); }, true},
  };
  for (const Case& c : cases) {
    Map::EventAllData data = Map::DemonstrationMap();
    c.change(data);
    EXPECT_EQ(data.IsValid(), c.valid) << c.name;
  }
  const Map::EventAllData sample = Map::DemonstrationMap();
  ASSERT_EQ(sample.allIslands.size(), 12u);
  EXPECT_TRUE(sample.allIslands[0].isUnlocked);
  EXPECT_FALSE(sample.allIslands[1].isUnlocked);
  // 2 × 4.25 = 8.5 along x and -1 × 4.25 along z: the grid's y becomes the world's z.
  EXPECT_EQ(Map::WorldPosition({2, -1}), engine::Vector3(8.5f, 0, -4.25f));
}

// Island, enemy and player models as content templates, loaded through the per-scene cache.
class EventMapTest : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    // The two spots are one unit off the island's centre on different axes, so a swapped spot or a
    // missing turn shows in the positions.
    Template("Island", "name: Island\ncomponents:\n  - type: CL_EventPageSingleIsland\n"
                       "    fields: {enemySpawnPos: Enemy, playerSpawnPos: Player}\n"
                       "children:\n  - name: Enemy\n    transform: {position: [1, 0, 0]}\n"
                       "  - name: Player\n    transform: {position: [0, 0, 1]}\n");
    // The child is there to show that the layer reaches below the model's root.
    Template("Enemy", "name: Enemy\nchildren: [{name: Eye}]\n");
    Template("Hero", "name: Hero\n");
    // Cleared after the templates are written, so that loads read them and not something cached
    // earlier.
    engine::Resources::ClearCache();
    GameObject* go = GameObject::Create("EventMap");
    // Inactive before the component is added, so OnEnable does not build a map until the test has
    // set its data.
    go->SetActive(false);
    // An arbitrary layer that the templates do not name, so finding it on a model means the map
    // put it there.
    go->layer(7);
    map = go->AddComponent<Map>();
    // The template is itself a live object named Arrow, but it is not in spawnedList, so Spawned
    // finds only copies of it.
    map->ArrowTemplateGO = engine::Ref<GameObject>(GameObject::Create("Arrow"));
  }
  void Template(const std::string& id, const std::string& yaml) {
    engine::DataAsset asset{id, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", yaml}));
    WriteAsset(asset);
  }
  // The start island has no enemy and no opener; the second, at (1,1), has both, and the player
  // starts there. One enemy, one arrow and two islands are expected.
  static Map::EventAllData TwoIslands() {
    return {"Event", {{true, {0, 0}, std::nullopt, "Island", ""}, {false, {1, 1}, Map::IslandPosID{0, 0}, "Island", "Enemy"}},
            "Hero", {1, 1}};
  }
  // Compares the start of the name, so a suffix on a copy's name does not matter, and passes over
  // entries whose object has been destroyed.
  GameObject* Spawned(const std::string& name) const {
    for (const auto& go : map->spawnedList)
      if (go && go->name().rfind(name, 0) == 0) return go.Get();
    return nullptr;
  }
  Map* map = nullptr;
};

TEST_F(EventMapTest, IslandsEnemiesArrowsAndThePlayerStandWhereTheMapSays) {
  map->pageData = TwoIslands();
  map->gameObject()->SetActive(true);
  RunUntil([this] { return Spawned("Hero") && Spawned("Enemy"); }, 3.0f);
  // The hero is listed before it is placed, so being found is not enough: it still needs some
  // frames to find its island and move there.
  Run(0.2f);
  ASSERT_EQ(map->islandList.size(), 2u);
  const engine::Vector3 second{4.25f, 0, 4.25f};
  EXPECT_EQ(map->islandList[1]->transform()->position(), second);
  EXPECT_EQ(map->islandList[1]->ID, (Map::IslandPosID{1, 1}));
  // Turned half round: the island's own +x spot lies toward -x.
  GameObject* enemy = Spawned("Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_NEAR(enemy->transform()->position().x, 4.25f - 1.0f, 1e-4f);
  EXPECT_EQ(enemy->layer(), 7);
  EXPECT_EQ(enemy->transform()->GetChild(0)->gameObject()->layer(), 7);
  GameObject* hero = Spawned("Hero");
  // The player's spot is at local +z, which the half turn sends toward -z: 4.25 - 1 = 3.25.
  EXPECT_NEAR(hero->transform()->position().z, 4.25f - 1.0f, 1e-4f);
  GameObject* arrow = Spawned("Arrow");
  ASSERT_NE(arrow, nullptr);
  // Halfway from (0, 0, 0) to (4.25, 0, 4.25), pointing along the diagonal, where x and z are both
  // 1/√2 = 0.7071.
  EXPECT_EQ(arrow->transform()->position(), engine::Vector3(2.125f, 0, 2.125f));
  const engine::Vector3 forward = arrow->transform()->rotation() * engine::Vector3(0, 0, 1);
  EXPECT_NEAR(forward.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(forward.z, 0.7071f, 1e-3f);

  // A broken map is refused and the built one stays.
  engine::LogCapture log;
  Map::EventAllData broken = TwoIslands();
  broken.allIslands[1].unlockedBy = broken.allIslands[1].islandPosID;
  map->Init(broken);
  EXPECT_EQ(log.Count(engine::LogType::Error, "EventAllData is not valid, abort Init call"), 1u);
  // Gives a destroy requested by Init the time to take effect, so that finding the hero afterwards
  // means nothing was taken down.
  Step(kDt);
  EXPECT_NE(Spawned("Hero"), nullptr);
  // Disabling takes the whole map down.
  map->gameObject()->SetActive(false);
  Step(kDt);
  EXPECT_EQ(Spawned("Hero"), nullptr);
  EXPECT_EQ(Spawned("Island"), nullptr);
}

TEST_F(EventMapTest, TheZKeyZoomsOutAndInAndTheLightFollowsTheLineOfSight) {
  GameObject* rig = GameObject::Create("Rig");
  rig->transform()->position({0, 10, 0});
  rig->transform()->rotation(engine::Quaternion::Euler(45, 0, 0));  // looking down and ahead
  auto* cam = EventRendererChild("Cam", rig->transform())->AddComponent<engine::Camera>();
  // Starts at neither zoom position, so the first press has to move the camera as well.
  cam->transform()->localPosition({0, 0, 5});
  map->camParent = engine::Ref<engine::Transform>(rig->transform());
  map->cam = engine::Ref<engine::Camera>(cam);
  map->mapPlane = engine::Ref<engine::Transform>(GameObject::Create("Ground")->transform());
  map->gameObject()->SetActive(true);
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  // The first press goes to 0 and the second to 13, because the zoom flag starts out false.
  const float expected[] = {0.0f, 13.0f};
  for (float z : expected) {
    keys.Press("z");
    // The press must last through one frame, since LateUpdate asks whether the key went down in
    // this frame.
    Step(kDt);
    keys.Release("z");
    // Longer than the one-second move, so the camera has arrived when it is checked.
    Run(1.2f);
    EXPECT_NEAR(cam->transform()->localPosition().z, z, 1e-3f);
  }
  // The gap to the target shrinks at rate 2 a second, so five seconds leave less than 10 × e^-10,
  // about 0.0005, well within the tolerance.
  Run(5.0f);
  EXPECT_NEAR(map->currentLightPos.z, 10.0f, 0.05f) << "the ground point 10 ahead of a rig 10 high at 45°";
  EXPECT_NEAR(map->FocusWorldPosition().y, 0.0f, 1e-3f);
}

// While the map shows, the scene is drawn with the map's own graphics and does not fade out; the
// scene's own come back when it goes. The airship scene swaps its sky the same way.
TEST_F(EventMapTest, TheMapAndTheAirshipSwapTheSceneGraphicsInWhileTheyShow) {
  auto* scene = GameObject::Create("SceneSettings")->AddComponent<QvPerSceneSettingManager>();
  ASSERT_EQ(QvPerSceneSettingManager::Instance(), scene);
  auto lobby = std::make_shared<QvPerSceneSettingScriptableObject>("Lobby");
  auto event = std::make_shared<QvPerSceneSettingScriptableObject>("Event001");
  scene->sceneSetting = lobby;
  // Starts as true, the opposite of what the map sets, so both the change and the return can be
  // seen.
  scene->shouldEnableSceneFadeout = true;
  map->setting = event;
  map->pageData = TwoIslands();
  map->gameObject()->SetActive(true);
  // Checked without running a frame: the swap happens inside SetActive, through OnEnable and
  // OnDisable.
  EXPECT_EQ(scene->sceneSetting, event);
  EXPECT_FALSE(scene->shouldEnableSceneFadeout);
  map->gameObject()->SetActive(false);
  EXPECT_EQ(scene->sceneSetting, lobby);
  EXPECT_TRUE(scene->shouldEnableSceneFadeout);

  auto daySky = std::make_shared<engine::Material>("DaySky");
  auto cloudSky = std::make_shared<engine::Material>("CloudSky");
  engine::RenderSettings::skybox(daySky);
  GameObject* ship = GameObject::Create("Airship");
  // Kept inactive until its target sky is set, so the component already has the material when it
  // is enabled.
  ship->SetActive(false);
  ship->AddComponent<QvEventAirShipOverrideCurrentSceneSkyBoxMat>()->targetSkyBoxMat = cloudSky;
  ship->SetActive(true);
  EXPECT_EQ(engine::RenderSettings::skybox(), cloudSky);
  ship->SetActive(false);
  EXPECT_EQ(engine::RenderSettings::skybox(), daySky);
}

// An airship crew model is drawn in flat colour, and hidden when the player lacks its unit.
TEST_F(EventMapTest, AnAirshipCrewModelIsFlatColouredAndHiddenWithoutItsUnit) {
  GameObject* crew = GameObject::Create("Crew");
  auto* look = crew->AddComponent<Qv_CharGraphicsController>();
  auto* control = crew->AddComponent<QvEventAirShipRendererControl>();
  // The channels differ from one another, so the green value checked below cannot come from a
  // neighbouring channel.
  control->mulColor = engine::Color(0.5f, 0.6f, 0.7f, 1.0f);
  Step();
  EXPECT_TRUE(crew->activeSelf());
  EXPECT_FLOAT_EQ(look->ignoreLightProbePercentage, 1.0f);
  EXPECT_FLOAT_EQ(look->ignoreVertexLightPercentage, 1.0f);
  EXPECT_TRUE(look->shouldEnableColorMul);
  EXPECT_FLOAT_EQ(look->colorMultiply.g, 0.6f);

  GameObject* missing = GameObject::Create("MissingCrew");
  auto* check = missing->AddComponent<QvEventAirShipRendererControl>();
  check->shouldDoHideCheck = true;
  // An id the player does not own, so the requested check has to hide the model.
  check->hideCheckUnitID = "_Unit_NobodyOwnsThis";
  Step();
  EXPECT_FALSE(missing->activeSelf());
}

// The event scene the daily and weekly event page ships with: its map lays out the demonstration
// islands from the shipped models under the scene's own camera, each on its grid cell, with the
// enemies on their islands, an arrow to every island that is opened by another and the player's
// unit on the start island, all on the layer that camera draws; the sea takes the light focus.
// Its air ship's lookout stands on deck only for a player who owns her unit.
TEST_F(EventMapTest, TheShippedEventSceneLaysOutTheDemonstrationMapUnderItsOwnCamera) {
  // The file name without this ending is the template's id, under which the scene asks for it. The
  // content is copied into the test's assets one file at a time.
  const std::string suffix = ".template.yaml";
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CLIENT_CONTENT_DIR) + "/bundles/event_islands")) {
    const std::string file = entry.path().filename().string();
    // The name must be longer than the ending, which also keeps the subtraction in compare from
    // going below zero and the id from being empty.
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    Template(file.substr(0, file.size() - suffix.size()), body.str());
  }
  engine::Resources::ClearCache();
  const int32_t layer = engine::LayerMask::NameToLayer("3DUI");
  ASSERT_GE(layer, 0);
  // The unowned pass must come first: OwnUnit is not undone between passes, so the second one sees
  // the unit as owned.
  for (const bool ownsLookout : {false, true}) {
    SCOPED_TRACE(ownsLookout ? "the lookout's unit owned" : "the lookout's unit not owned");
    if (ownsLookout) OwnUnit("_Unit_Aria");
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_StageSelect_EventAirShip");
    ASSERT_TRUE(tpl);
    GameObject* page = tpl->Instantiate();
    ASSERT_NE(page, nullptr);
    auto* onOff = page->GetComponent<CL_StageSelect_EventAirShipOnOff>();
    ASSERT_TRUE(onOff && onOff->eventAirShipRoot);
    Step(kDt);
    onOff->Show(true, false);
    Map* shipped = onOff->eventAirShipRoot->GetComponentInChildren<Map>(true);
    ASSERT_NE(shipped, nullptr);
    ASSERT_TRUE(shipped->cam && shipped->camParent && shipped->mapPlane && shipped->MapRenderer && shipped->ArrowTemplateGO &&
                shipped->setting);
    // The culling mask holds one bit per layer, so this asks whether the camera draws the layer
    // the models are put on.
    EXPECT_NE(shipped->cam->cullingMask() & (1 << layer), 0);
    const Map::EventAllData sample = Map::DemonstrationMap();
    // Counts live objects by the start of their name, so one prefix can cover a family of models.
    auto spawnedNamed = [&](const std::string& name) {
      size_t n = 0;
      for (const auto& go : shipped->spawnedList)
        if (go && go->name().rfind(name, 0) == 0) ++n;
      return n;
    };
    RunUntil([&] { return shipped->islandList.size() == sample.allIslands.size() && spawnedNamed("_UnitPrefab_c0003") == 1; }, 5.0f);
    // The wait above covers islands and the player only. Enemies load after their islands, and the
    // player and the light need more frames to reach their places.
    Run(0.5f);
    ASSERT_EQ(shipped->islandList.size(), sample.allIslands.size());
    for (const auto& island : shipped->islandList) {
      ASSERT_TRUE(island);
      EXPECT_EQ(island->transform()->position(), Map::WorldPosition(island->ID));
      EXPECT_EQ(island->gameObject()->layer(), layer);
    }
    // Twelve islands give eleven arrows, as the start island is the one without an opener.
    EXPECT_EQ(spawnedNamed("Arrow"), sample.allIslands.size() - 1) << "one for every island another opens";
    // The prefix matches the four boss enemies of the sample map, so this also shows that enemies
    // arrived.
    EXPECT_EQ(spawnedNamed("_UnitPrefab_Golem"), 4u);
    GameObject* player = nullptr;
    for (const auto& go : shipped->spawnedList)
      if (go && go->name().rfind("_UnitPrefab_c0003", 0) == 0) player = go.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->layer(), layer);
    CL_EventPageSingleIsland* start = nullptr;
    for (const auto& island : shipped->islandList)
      if (island->ID == sample.playerInitPosID) start = island.Get();
    ASSERT_TRUE(start && start->playerSpawnPos);
    // Compared exactly, because the player's position is copied from the spot and not calculated.
    EXPECT_EQ(player->transform()->position(), start->playerSpawnPos->position());
    const std::shared_ptr<engine::Material>& sea = shipped->MapRenderer->material();
    ASSERT_TRUE(sea) << "the sea has a material to take the light focus";
    const engine::Vector4 focus = sea->GetVector("_FocusWorldPosition");
    EXPECT_GT(focus.x, 1.0f) << "the light has moved toward where the camera looks";

    engine::Transform* lookout = onOff->eventAirShipRoot->transform()->Find("Ship/Lookout");
    engine::Transform* captain = onOff->eventAirShipRoot->transform()->Find("Ship/Captain");
    ASSERT_TRUE(lookout && captain);
    // The one expectation that differs between the two passes.
    EXPECT_EQ(lookout->gameObject()->activeSelf(), ownsLookout);
    auto* look = captain->gameObject()->GetComponent<Qv_CharGraphicsController>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->shouldEnableColorMul) << "the crew is drawn in flat colour";
    EXPECT_FLOAT_EQ(look->ignoreLightProbePercentage, 1.0f);

    onOff->Show(false, false);
    // Destroyed objects are looked for after a frame has passed. The count reads the map through
    // shipped, so it has to come before the page is destroyed.
    Step(kDt);
    EXPECT_EQ(spawnedNamed("_UnitPrefab_c0003"), 0u) << "the map goes with its scene";
    engine::Object::Destroy(page);
    // Lets the old page go before the next pass creates its own.
    Step(kDt);
  }
}

}  // namespace
