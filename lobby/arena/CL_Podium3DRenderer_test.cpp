/*
 * Runs the podium component in a small hand-built scene and checks its model placement, its
 * handover of scene graphics and its camera pose. The fixture writes two unit models as assets,
 * gives the scene manager values unlike the podium's and leaves the podium inactive. Each test
 * activates it, which starts its loop, then advances frames and looks at the anchors, the manager
 * or the camera.
 */
#include "lobby/arena/CL_Podium3DRenderer.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;
using engine::Transform;
using Place = CL_Podium3DRenderer::CPodiumUnit;

GameObject* PodiumChild(const char* name, Transform* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  return go;
}

// The podium as a top board holds it: the view on the page, its 3D content under a root with the
// three anchors and the camera, the sample units' models as content templates (Bram's without its
// round shadow) loaded through the per-scene cache.
class PodiumViewTest : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // The resolution is global and the camera test changes it, so it is kept here for TearDown to
    // put back.
    screenW = engine::Screen::width();
    screenH = engine::Screen::height();
    LoadSampleContent();
    // The shadow starts at height 0.3, so finding it at 0 later proves that the podium lowered it.
    Model("Aria", "  - name: Shadow\n    transform: {position: [0, 0.3, 0]}\n    components: [{type: Qv_CharCircularAlphaPlaneShadow}]\n");
    Model("Bram", "");
    // Cleared after the models are written, so that the tests load these and not copies cached
    // earlier.
    engine::Resources::ClearCache();

    manager = GameObject::Create("SceneSettings")->AddComponent<QvPerSceneSettingManager>();
    lobby = std::make_shared<QvPerSceneSettingScriptableObject>("Lobby");
    manager->sceneSetting = lobby;
    // The box differs from the podium's in centre, X extents and distance, so a value that was not
    // taken over or not put back shows up in the comparisons.
    manager->worldSpaceShapeFadeoutAABB_Center = {1, 2, 3};
    manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = {10, 30};
    manager->worldSpaceShapeFadeoutDistance = 4.0f;

    GameObject* page = GameObject::Create("TopBoard");
    page->transform()->localPosition({3, 4, 5});
    GameObject* go = PodiumChild("Podium", page->transform());
    // Inactive before the component is added, so Awake and OnEnable wait for the test's
    // SetActive(true). By then the camera, anchors and settings below are in place, and Awake
    // reads the right camera pose.
    go->SetActive(false);
    GameObject* root = PodiumChild("Movable", go->transform());
    podium = go->AddComponent<CL_Podium3DRenderer>();
    for (const char* name : {"First", "Second", "Third"})
      podium->charTransforms.emplace_back(PodiumChild(name, root->transform())->transform());
    auto* cam = PodiumChild("Cam", root->transform())->AddComponent<engine::Camera>();
    cam->cullingMask(1 << 12);
    cam->transform()->localPosition({0, 2, -10});
    podium->camera = engine::Ref<engine::Camera>(cam);
    close = PodiumChild("Close", root->transform())->transform();
    close->localPosition({0, 1, -5});
    podium->aspect_4_3_CameraTransformOverride = engine::Ref<Transform>(close);
    podium->movableParentTransform = engine::Ref<Transform>(root->transform());
    podium->sceneSettingScriptableObject = std::make_shared<QvPerSceneSettingScriptableObject>("Podium");
    podium->fadeOutCenter = {40, 0, 0};
    podium->fadeOutX = {5, 5};
    podium->fadeOutRange = 1.0f;
  }
  void TearDown() override {
    engine::Screen::SetResolution(screenW, screenH);
    AnnouncementFixture::TearDown();
  }
  // Writes a unit's model as a template asset: "Aria" becomes _prefab_Unit_Aria, which belongs to
  // the unit id _Unit_Aria, with a root named ModelAria. Without children the whole children key
  // is left out.
  void Model(const std::string& unit, const std::string& children) {
    engine::DataAsset model{"_prefab_Unit_" + unit, {}};
    model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "template", "name: Model" + unit + "\ncomponents:\n  - type: CB_UnitViewRef\n" +
                        (children.empty() ? std::string() : "children:\n" + children)}));
    WriteAsset(model);
  }
  // Gives null for an empty anchor and also for one with several children, so a new model set
  // beside an old one does not pass as placed.
  GameObject* OnlyChild(size_t i) const {
    Transform* anchor = podium->charTransforms[i].Get();
    return anchor->childCount() == 1 ? anchor->GetChild(0)->gameObject() : nullptr;
  }
  QvPerSceneSettingManager* manager = nullptr;
  std::shared_ptr<QvPerSceneSettingScriptableObject> lobby;
  CL_Podium3DRenderer* podium = nullptr;
  Transform* close = nullptr;
  int32_t screenW = 0, screenH = 0;
};

TEST_F(PodiumViewTest, EachPlaceTakesItsUnitAndOnlyAChangedPlaceIsPlacedAgain) {
  engine::LogCapture log;
  // The gap in the middle checks that places keep their index: the third unit must not move up to
  // the second anchor.
  podium->units = {Place{"_Unit_Aria", 30, 2, {}}, std::nullopt, Place{"_Unit_Bram", 12, 1, {}}};
  podium->gameObject()->SetActive(true);
  ASSERT_GE(RunUntil([this] { return OnlyChild(0) && OnlyChild(2); }, 10.0f), 0.0f);
  GameObject* aria = OnlyChild(0);
  GameObject* bram = OnlyChild(2);
  // Only the start of the name is compared, which leaves room for a suffix on the spawned copy.
  EXPECT_EQ(aria->name().rfind("ModelAria", 0), 0u) << aria->name();
  EXPECT_EQ(podium->charTransforms[1]->childCount(), 0);
  EXPECT_EQ(aria->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(aria->layer(), 12) << "the podium camera's layer";
  // The round shadow stands on the step.
  auto* shadow = aria->GetComponentInChildren<Qv_CharCircularAlphaPlaneShadow>(true);
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->considerLocalYOnly);
  EXPECT_FLOAT_EQ(shadow->transform()->localPosition().y, 0.0f);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "_Unit_Bram's model has no round shadow"), 1u);

  // Emptying the first place clears it at the next pass and leaves the third alone; a changed
  // record in the third places its unit anew, once.
  engine::Ref<GameObject> keptBram(bram);
  podium->units[0] = std::nullopt;
  Run(0.2f);
  EXPECT_EQ(podium->charTransforms[0]->childCount(), 0);
  EXPECT_EQ(OnlyChild(2), keptBram.Get());
  // Only the level differs, 12 against 13, which is enough because records are compared as whole
  // values.
  podium->units[2] = Place{"_Unit_Bram", 13, 1, {}};
  // Waiting for just any child would succeed at once, since the old model stays until the new one
  // has loaded. The wait is therefore for a different child.
  ASSERT_GE(RunUntil([&] { return OnlyChild(2) && OnlyChild(2) != keptBram.Get(); }, 10.0f), 0.0f);
  engine::Ref<GameObject> newBram(OnlyChild(2));
  // Leaves time for further passes, in which an equal record must not lead to another spawn.
  Run(0.3f);
  EXPECT_EQ(OnlyChild(2), newBram.Get()) << "an unchanged place is not placed again";
  EXPECT_EQ(log.Count(engine::LogType::Error, "CL_Podium3DRenderer"), 0u) << Errors(log);
}

TEST_F(PodiumViewTest, TheContentStandsAsideWithItsOwnGraphicsAndTheSceneGetsItsBoxBack) {
  podium->gameObject()->SetActive(true);
  Run(0.1f);
  Transform* root = podium->movableParentTransform.Get();
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->localPosition(), engine::Vector3(40, 0, 0));
  ASSERT_NE(manager->overrideSceneSetting, nullptr);
  EXPECT_EQ(manager->overrideSceneSetting->name, "Podium");
  EXPECT_EQ(manager->worldSpaceShapeFadeoutAABB_Center, engine::Vector3(40, 0, 0));
  EXPECT_EQ(manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance, engine::Vector2(5, 5));
  EXPECT_FLOAT_EQ(manager->worldSpaceShapeFadeoutDistance, 1.0f);

  // The checks below run without another frame, so the scene must have its box back by the time
  // SetActive returns.
  podium->gameObject()->SetActive(false);
  EXPECT_EQ(manager->CurrentSceneSetting(), lobby);
  EXPECT_EQ(manager->worldSpaceShapeFadeoutAABB_Center, engine::Vector3(1, 2, 3));
  EXPECT_EQ(manager->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance, engine::Vector2(10, 30));
  EXPECT_FLOAT_EQ(manager->worldSpaceShapeFadeoutDistance, 4.0f);
  // The root was detached, so its own active flag is checked: switching off the podium's object
  // does not reach it.
  EXPECT_FALSE(root->gameObject()->activeSelf());
}

TEST_F(PodiumViewTest, TheCameraEasesTowardItsCloserPoseOnNarrowScreens) {
  podium->gameObject()->SetActive(true);
  Transform* cam = podium->camera->transform();
  // The share of the way to the closer pose runs from 0 at 16:9 to 1 at 4:3. 1600x1000 is 1.6, and
  // (1.778 - 1.6) / (1.778 - 1.333) is 0.4, so y goes from 2 to 1.6 and z from -10 to -8. 1024x768
  // is 4:3 and reaches the closer pose itself.
  const struct {
    int32_t w, h;
    float y, z;
  } cases[] = {{1920, 1080, 2.0f, -10.0f}, {1600, 1000, 1.6f, -8.0f}, {1024, 768, 1.0f, -5.0f}};
  for (const auto& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    // One frame is enough, since the pose is set anew in each LateUpdate and does not build up
    // over time.
    Step();
    EXPECT_NEAR(cam->localPosition().y, c.y, 1e-4f) << c.w << "x" << c.h;
    EXPECT_NEAR(cam->localPosition().z, c.z, 1e-4f) << c.w << "x" << c.h;
  }
}

}  // namespace
