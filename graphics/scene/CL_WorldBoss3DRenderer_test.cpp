/*
 * Runs the boss view against small content templates and a real scene setting manager. The fixture
 * builds the page with the view still inactive; Show fills in the ids, activates the view and runs
 * frames until the boss stands under its anchor. The tests then change an id, disable the view or
 * remove the manager, and look at the anchors, the manager and the captured log. The last test
 * needs none of this and checks the rig's camera fit directly.
 */
#include "graphics/scene/CL_WorldBoss3DRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/CL_WorldBossCameraPrefab.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;
using engine::Transform;

GameObject* WorldBossChild(const char* name, Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}

// The boss view as the ranking page holds it: the view on the page, its 3D content under a root
// with the three anchors, the models as content templates loaded through the per-scene cache.
class WorldBossViewTest : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    // Carries a named scene setting, so the tests can recognise the override by the name
    // BossArena.
    Template("BossEnvi", "name: BossEnvi\ncomponents:\n  - type: CL_WorldBossEnviPrefab\n"
                         "    fields: {sceneSetting: {name: BossArena, farPlane: 60}}\n");
    Template("BossRig", "name: BossRig\ncomponents:\n  - type: CL_WorldBossCameraPrefab\n"
                        "    fields: {targetUnitPrefabScale: 2.5, cam: Cam}\n"
                        "children:\n  - name: Cam\n    components: [{type: Camera}]\n");
    // The child gives the layer check something below the model's root; BossB has none and serves
    // only as a replacement.
    Template("BossA", "name: BossA\nchildren: [{name: Horn}]\n");
    Template("BossB", "name: BossB\n");
    engine::Resources::ClearCache();

    manager = GameObject::Create("SceneSettings")->AddComponent<QvPerSceneSettingManager>();
    lobby = std::make_shared<QvPerSceneSettingScriptableObject>("Lobby");
    // This setting and the fade-out flag are the state the manager must be back in after the view
    // is disabled.
    manager->sceneSetting = lobby;
    manager->shouldEnableSceneFadeout = true;

    GameObject* page = GameObject::Create("RankingPage");
    // The page and the root both get odd offsets. The root can then end at exactly (-40, 0, 0)
    // only if it was detached and its local pose was reset.
    page->transform()->localPosition({3, 4, 5});
    GameObject* go = WorldBossChild("WorldBoss3DRenderer", page->transform());
    // Inactive before the component is added, so OnEnable does not run until Show, when the
    // anchors and ids are in place.
    go->SetActive(false);
    GameObject* root = WorldBossChild("Movable", go->transform());
    root->transform()->localPosition({1, 1, 1});
    envi = WorldBossChild("Envi", root->transform())->transform();
    rig = WorldBossChild("Rig", root->transform())->transform();
    boss = WorldBossChild("Boss", root->transform())->transform();
    boss->gameObject()->layer(9);
    view = go->AddComponent<CL_WorldBoss3DRenderer>();
    view->movableParentTransform = engine::Ref<Transform>(root->transform());
    view->enviSpawnTransform = engine::Ref<Transform>(envi);
    view->cameraSpawnTransform = engine::Ref<Transform>(rig);
    view->bossSpawnTransform = engine::Ref<Transform>(boss);
  }
  void Template(const std::string& id, const std::string& yaml) {
    engine::DataAsset asset{id, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", yaml}));
    WriteAsset(asset);
  }
  static GameObject* OnlyChild(Transform* anchor) {
    // Null for an empty anchor and also for one with two children, so a swap counts as finished
    // only when the old model is gone.
    return anchor->childCount() == 1 ? anchor->GetChild(0)->gameObject() : nullptr;
  }
  void Show(const char* bossId) {
    view->enviVisualPrefabID = "BossEnvi";
    view->cameraPrefabID = "BossRig";
    view->bossUnitVisualID = bossId;
    view->gameObject()->SetActive(true);
    // rfind with position 0 is a prefix test, so an instance whose name has something appended
    // still matches. The wait is bounded, which is why callers check the slot again.
    RunUntil([this, bossId] { return OnlyChild(boss) && OnlyChild(boss)->name().rfind(bossId, 0) == 0; }, 3.0f);
  }
  QvPerSceneSettingManager* manager = nullptr;
  std::shared_ptr<QvPerSceneSettingScriptableObject> lobby;
  Transform *envi = nullptr, *rig = nullptr, *boss = nullptr;
  CL_WorldBoss3DRenderer* view = nullptr;
};

TEST_F(WorldBossViewTest, TheBossItsEnvironmentAndRigArePlacedAsideAndTheSceneGetsItsGraphicsBack) {
  Show("BossA");
  GameObject* placed = OnlyChild(boss);
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(OnlyChild(envi), nullptr);
  ASSERT_NE(OnlyChild(rig), nullptr);
  // The content left the page for the scene root, 40 to the left of the lobby.
  Transform* root = view->movableParentTransform.Get();
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->localPosition(), engine::Vector3(-40, 0, 0));
  // Scaled by the rig, on its anchor's layer down to the last child.
  EXPECT_EQ(placed->transform()->localScale(), engine::Vector3(2.5f, 2.5f, 2.5f));
  EXPECT_EQ(placed->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(placed->layer(), 9);
  EXPECT_EQ(placed->transform()->GetChild(0)->gameObject()->layer(), 9);
  // Drawn with the environment's graphics, no fade-out.
  ASSERT_NE(manager->overrideSceneSetting, nullptr);
  EXPECT_EQ(manager->overrideSceneSetting->name, "BossArena");
  EXPECT_FALSE(manager->shouldEnableSceneFadeout);

  // Another boss replaces the first, the rig and environment stay.
  GameObject* rigBefore = OnlyChild(rig);
  // Only the boss id changes. The rig pointer taken before must still be the child of its anchor,
  // and the new boss must get the scale of that older rig.
  view->bossUnitVisualID = "BossB";
  RunUntil([this] { return OnlyChild(boss) && OnlyChild(boss)->name().rfind("BossB", 0) == 0; }, 3.0f);
  ASSERT_NE(OnlyChild(boss), nullptr);
  EXPECT_EQ(OnlyChild(boss)->transform()->localScale().x, 2.5f);
  EXPECT_EQ(OnlyChild(rig), rigBefore);

  // Disabled: the scene's own graphics and fade-out come back and the content hides.
  view->gameObject()->SetActive(false);
  EXPECT_EQ(manager->overrideSceneSetting, nullptr);
  EXPECT_EQ(manager->CurrentSceneSetting(), lobby);
  EXPECT_TRUE(manager->shouldEnableSceneFadeout);
  EXPECT_FALSE(root->gameObject()->activeSelf());

  // Back with the same ids: nothing is loaded anew, and the environment's graphics return.
  engine::Ref<GameObject> shown(OnlyChild(boss));
  view->gameObject()->SetActive(true);
  // Enough time for several passes; a forgotten cache would load a second boss here.
  Run(0.3f);
  EXPECT_EQ(OnlyChild(boss), shown.Get());
  EXPECT_EQ(OnlyChild(rig), rigBefore);
  EXPECT_TRUE(root->gameObject()->activeSelf());
  ASSERT_NE(manager->overrideSceneSetting, nullptr);
  EXPECT_EQ(manager->overrideSceneSetting->name, "BossArena");
}

TEST_F(WorldBossViewTest, AnIdThatNamesNothingLeavesItsSlotEmptyWithOneErrorLine) {
  engine::LogCapture log;
  Show("BossA");
  view->bossUnitVisualID = "NoSuchBoss";
  Run(0.5f);
  // BossA was standing before. The slot is emptied before the load starts, so the failed id leaves
  // nothing behind.
  EXPECT_EQ(boss->childCount(), 0);
  EXPECT_EQ(log.Count(engine::LogType::Error, "NoSuchBoss names no model"), 1u) << "the id is not retried every frame";
  EXPECT_NE(OnlyChild(rig), nullptr);
}

TEST_F(WorldBossViewTest, WithoutASceneManagerTheViewStillPlacesItsModelsAndSaysSoOnce) {
  // Destroyed at once and not at the end of the frame, so the view finds no manager when it is
  // enabled.
  engine::Object::DestroyImmediate(manager->gameObject());
  engine::LogCapture log;
  Show("BossA");
  Run(0.3f);
  EXPECT_NE(OnlyChild(boss), nullptr);
  // OnEnable and every pass ask for the manager, yet just the first miss may write a line.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "no per-scene setting manager"), 1u);
  // Takes the disable path without a manager as well.
  view->gameObject()->SetActive(false);
}

// The rig's camera eases toward its closer pose on screens narrower than 16:9.
TEST(WorldBossCameraFit, NarrowScreensMoveTheCameraTowardTheFourThreePose) {
  GameObject* rig = GameObject::Create("Rig");
  Transform* cam = WorldBossChild("Cam", rig->transform())->transform();
  Transform* close = WorldBossChild("Close", rig->transform())->transform();
  const engine::Vector3 from{0, 2, -10};
  const engine::Quaternion fromTurn = engine::Quaternion::identity();
  close->localPosition({0, 1, -5});
  close->localRotation(engine::Quaternion::Euler(0, 90, 0));
  struct Case {
    float aspect;
    float weight;
  };
  // The weight runs from 0 at 16:9 to 1 at 4:3 and is clamped outside that range. For 1.6 it is
  // (1.7778 - 1.6) / (1.7778 - 1.3333) = 0.4.
  const Case cases[] = {{16.0f / 9.0f, 0.0f}, {2.1f, 0.0f}, {1.6f, 0.4f}, {4.0f / 3.0f, 1.0f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    cam->localPosition({7, 7, 7});  // a wide screen leaves the camera where it is
    cam->localRotation(engine::Quaternion::Euler(0, 30, 0));
    CL_WorldBossCameraPrefab::FitCameraToScreenShape(cam, from, fromTurn, close, c.aspect);
    EXPECT_NEAR(CL_WorldBossCameraPrefab::NarrowScreenWeight(c.aspect), c.weight, 1e-5f) << c.aspect;
    if (c.weight == 0.0f) {
      EXPECT_EQ(cam->localPosition(), engine::Vector3(7, 7, 7)) << c.aspect;
      continue;
    }
    // The blend starts from the pose passed in and not from the camera's present (7, 7, 7). At
    // weight 0.4 the height is 2 - 0.4 = 1.6 and the depth -10 + 2 = -8.
    EXPECT_NEAR(cam->localPosition().y, 2.0f - c.weight, 1e-5f) << c.aspect;
    EXPECT_NEAR(cam->localPosition().z, -10.0f + 5.0f * c.weight, 1e-5f) << c.aspect;
    // The turn grows evenly with the weight, 36 degrees at 0.4. A normalised linear blend would
    // give about 35.5 and miss the tolerance.
    EXPECT_NEAR(cam->localRotation().eulerAngles().y, 90.0f * c.weight, 1e-3f) << c.aspect;
  }
  // Without its override the camera keeps its pose whatever the screen.
  cam->localPosition({7, 7, 7});
  // An aspect of 1.0 has full weight, so only the missing close pose can be what holds the camera
  // still.
  CL_WorldBossCameraPrefab::FitCameraToScreenShape(cam, from, fromTurn, nullptr, 1.0f);
  EXPECT_EQ(cam->localPosition(), engine::Vector3(7, 7, 7));
}

}  // namespace
