// The small scene components: the legacy optimisation switch, the orbiting camera and the ragdoll
// test tool as the ragdoll test scene places them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/EngineFixture.h"
#include "engine/render/Camera.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/scene/CamRotate.h"
#include "graphics/scene/EnableRagdollAndGiveForce.h"
#include "graphics/scene/VostrelOptimizeSetting.h"

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Vector3;

class SmallSceneComponentsTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the input state is cleared, so that neither key
    // presses nor shaking left by another test count as input here.
    EngineFixture::SetUp();
    engine::InputSystem::ResetForTests();
    engine::Accelerometer::SetAcceleration({});
  }
  void TearDown() override {
    // The acceleration is global state that outlives the test, so it is put back before the engine
    // is torn down.
    engine::Accelerometer::SetAcceleration({});
    EngineFixture::TearDown();
  }
};

TEST_F(SmallSceneComponentsTest, TheLegacySwitchOnlyWarnsAndForcesSixtyWhenAsked) {
  engine::LogCapture log;
  // Starts from 30, so that a forced 60 would show.
  engine::Application::targetFrameRate(30);
  auto* setting = GameObject::Create("Legacy")->AddComponent<VostrelOptimizeSetting>();
  // Half a second in all, far below the idle limit, so the one warning can come from the start
  // alone.
  StepFrames(5, 0.1f);
  EXPECT_EQ(log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning), 1u) << "the build target once at start";
  EXPECT_EQ(setting->currentBuildTarget, VostrelOptimizeSetting::BuildTarget::JustSetToHighest_TurnOnEverythingPC);
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "no frame rate forced by default";

  // After 30 idle seconds the power-saving warning comes every frame until the next input.
  StepFrames(300, 0.1f);
  // 305 frames of 0.1 seconds make 30.5 seconds, just past the limit, so at least one idle warning
  // has joined the first.
  const size_t idle = log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning);
  EXPECT_GT(idle, 1u);
  StepFrames(10, 0.1f);
  EXPECT_EQ(log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning), idle + 10);
  engine::Accelerometer::SetAcceleration({0.0f, 1.5f, 0.0f});  // the device is shaken
  Step(0.1f);
  engine::Accelerometer::SetAcceleration({});
  // Counted after the shaken frame, so whatever that frame logged is already in the baseline.
  const size_t active = log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning);
  StepFrames(10, 0.1f);
  EXPECT_EQ(log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning), active) << "quiet again after input";

  setting->shouldForce60FPS = true;
  setting->buildTarget = VostrelOptimizeSetting::BuildTarget::JustSetToFastest;
  Step(0.1f);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  // Little more than a second has passed since the shake, so the extra warning comes from the
  // build target and not from idling.
  EXPECT_EQ(log.Count(LogType::Warning, VostrelOptimizeSetting::kLegacyWarning), active + 1) << "a new build target warns";
}

TEST_F(SmallSceneComponentsTest, TheCameraOrbitsItsTargetAtItsSpeedLookingAtIt) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->position({1.0f, 1.0f, 0.0f});
  GameObject* cam = GameObject::Create("Cam");
  cam->transform()->position({1.0f, 3.0f, -4.0f});
  auto* rotate = cam->AddComponent<CamRotate>();
  // 90 degrees a second over ten frames of 0.1 seconds makes the quarter turn.
  rotate->speed = 90.0f;
  rotate->target = engine::Ref<engine::Transform>(target->transform());
  StepFrames(10, 0.1f);  // a quarter turn about the up axis through the target
  const Vector3 p = cam->transform()->position();
  // The camera starts at an offset of (0, 2, -4) from the target; the turn takes it to (-4, 2, 0),
  // so x is 1 - 4 = -3, y stays 3 and z becomes 0.
  EXPECT_NEAR(p.x, 1.0f - 4.0f, 1e-3f);
  EXPECT_NEAR(p.y, 3.0f, 1e-4f) << "the height is kept";
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  const Vector3 forward = cam->transform()->rotation() * Vector3(0.0f, 0.0f, 1.0f);
  const Vector3 toTarget = target->transform()->position() - p;
  // The dot product of two unit vectors is 1 just when they point the same way, so this checks
  // that the camera faces the target.
  EXPECT_NEAR(Vector3::Dot(forward, toTarget * (1.0f / toTarget.magnitude())), 1.0f, 1e-4f);
}

// The shipped ragdoll test scene: the kill button stops the character and throws the balls near
// the point outward and up, leaving the far one; unkill starts the character again.
TEST_F(SmallSceneComponentsTest, TheRagdollSceneButtonsStopTheCharacterAndThrowTheNearBalls) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // Drops what earlier tests may have loaded, so the scene is read from the root set above.
  engine::Resources::ClearCache();
  engine::Screen::SetResolution(1280, 720);
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_DebugScene_RagdollTest");
  ASSERT_TRUE(tpl);
  GameObject* scene = tpl->Instantiate();
  auto* tool = scene->GetComponent<EnableRagdollAndGiveForce>();
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->targetCharAnimators.size(), 1u);
  engine::Animator* animator = tool->targetCharAnimators[0].Get();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(scene->transform()->Find("Camera")->gameObject()->GetComponent<CamRotate>(), nullptr);
  Step();
  auto ball = [&](const char* name) { return scene->transform()->Find(name); };
  // Copies taken before the click, since the balls' transforms move afterwards.
  const Vector3 nearBefore = ball("BallA")->position(), farBefore = ball("BallFar")->position();

  engine::Mouse& mouse = engine::InputSystem::mouse();
  auto press = [&](float guiX, float guiY) {
    // The buttons are placed from the top of the screen but the mouse counts from the bottom: a
    // guiY of 200 becomes 520 at the height of 720 set above.
    mouse.MoveTo({guiX, 720.0f - guiY});
    mouse.Press("leftButton");
    // The press and the release each get a frame of their own, so the scene sees the button down
    // and then up.
    Step();
    mouse.Release("leftButton");
    Step();
  };
  press(150.0f, 200.0f);  // "kill"
  EXPECT_FALSE(animator->enabled());
  // Gives the physics one second, 20 frames of 0.05, to carry the balls away.
  StepFrames(20, 0.05f);
  const Vector3 nearAfter = ball("BallA")->position();
  const Vector3 explode = scene->transform()->Find("ExplodePoint")->position();
  EXPECT_GT((nearAfter - explode).magnitude(), (nearBefore - explode).magnitude() + 0.2f) << "thrown outward";
  EXPECT_GT(nearAfter.y, nearBefore.y) << "and up";
  // These balls just have to be moving still; the distance is checked on BallA alone.
  for (const char* name : {"BallB", "BallC", "BallD"}) EXPECT_GT(ball(name)->GetComponent<engine::Rigidbody>()->velocity.magnitude(), 0.0f) << name;
  // An exact comparison: the far ball must not have shifted at all during that second.
  EXPECT_EQ(ball("BallFar")->position(), farBefore) << "out of reach";

  press(350.0f, 200.0f);  // "unkill"
  EXPECT_TRUE(animator->enabled());
  engine::Object::Destroy(scene);
  Step();
}

}  // namespace

namespace {

using SmallSceneComponentsMaskTest = engine::testing::EngineFixture;

// The main camera draws its standing layers always, and the 3D UI and the characters only while
// their switches let it; the mask follows a switch in the same frame.
TEST_F(SmallSceneComponentsMaskTest, TheMainCamerasMaskIsComposedFromItsSwitchesEveryFrame) {
  auto* camera = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
  auto* masks = camera->gameObject()->AddComponent<QvCameraCullingMaskManager>();
  masks->mainCamera = engine::Ref<engine::Camera>(camera);
  // Each group gets a bit of its own, so the resulting mask shows exactly which groups were let
  // in.
  masks->layerRemainOnly = 0b0001;
  masks->layer3DUIOnly = 0b0010;
  masks->layer3DCharOnly = 0b0100;
  struct Case {
    bool ui, chars;
    int32_t mask;
  };
  // The standing bit 0001 is in each mask; the UI switch adds 0010 and the character switch 0100,
  // so both on give 0111.
  const Case cases[] = {{true, true, 0b0111}, {false, true, 0b0101}, {true, false, 0b0011}, {false, false, 0b0001}};
  for (const Case& c : cases) {
    // The switches are static and keep their value between rounds, so each case sets both of them.
    QvCameraCullingMaskManager::shouldMainCameraRender3DUI(c.ui);
    QvCameraCullingMaskManager::shouldMainCameraRender3DChar(c.chars);
    // A single step lies between the switches and the check, so a mask that followed a frame late
    // would fail.
    Step();
    EXPECT_EQ(camera->cullingMask(), c.mask) << c.ui << c.chars;
  }
}

}  // namespace
