#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/testing/EngineFixture.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControlCaller.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A rig with an orthographic camera 10 units behind it (half-height 5 at 1280 × 720, so one
// pixel is 1/72 of a world unit at the ground), home spots at x 0, 10 and 20, bounds at x 25 and -5.
class LobbyCameraTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(1280, 720);
    GameObject* rigGo = GameObject::Create("Rig");
    rig = rigGo->AddComponent<CB_Camera>();
    GameObject* camGo = GameObject::Create("Cam");
    camGo->transform()->SetParent(rigGo->transform(), false);
    camGo->transform()->localPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic(true);
    rig->mainCamera = engine::Ref<engine::Camera>(cam);

    GameObject* go = GameObject::Create("LobbyCamera");
    go->SetActive(false);
    control = go->AddComponent<CL_Tarnwick_CameraControl>();
    control->Camera = engine::Ref<CB_Camera>(rig);
    for (int i = 0; i < 12; ++i) {
      GameObject* spot = GameObject::Create("Spot");
      spot->transform()->position({i < 3 ? 10.0f * i : 100.0f + i, 0, 0});
      control->Pages.emplace_back(spot->transform());
    }
    GameObject* most = GameObject::Create("Most");
    most->transform()->localPosition({25, 1, 2});
    GameObject* least = GameObject::Create("Least");
    least->transform()->localPosition({-5, 1, 2});
    control->CameraBound = {engine::Ref<engine::Transform>(most->transform()),
                            engine::Ref<engine::Transform>(least->transform())};
    surface = GameObject::Create("Surface")->AddComponent<CL_Tarnwick_CameraControl_Collider>();
    control->Collider = engine::Ref<CL_Tarnwick_CameraControl_Collider>(surface);
    go->SetActive(true);
    changes = control->OnUserControlPageChanged.Add([this](int32_t spot) { raised.push_back(spot); });
    Step();
  }
  void TearDown() override {
    engine::Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  void PointerAt(float x, float y) {
    engine::InputSystem::mouse().MoveTo({x, y});
    Step();
  }
  float RigX() const { return rig->transform()->position().x; }

  CB_Camera* rig = nullptr;
  CL_Tarnwick_CameraControl* control = nullptr;
  CL_Tarnwick_CameraControl_Collider* surface = nullptr;
  std::vector<int32_t> raised;
  int changes = 0;
};

TEST_F(LobbyCameraTest, TheReleaseStepsTowardTheHomeSpotNearestTheFlingsEnd) {
  struct Case {
    const char* name;
    int32_t from;
    float rigX;
    float predictedX;    // where the fling's averaged velocity carries the rig in 0.3 s
    float studioY;       // Studio's height: off the line it can be farther than Entrance
    int32_t to;
    std::vector<int32_t> events;
  };
  const Case cases[] = {
      {"a strong fling passes Studio on to Boss", 0, 0, 19, 0, 2, {1, 2}},
      {"Boss is two spots away while Studio is no nearer", 0, 0, 20, 40, 0, {}},
      {"a short fling reaches Studio", 0, 0, 6, 0, 1, {1}},
      {"from Boss the way back stops at Studio", 2, 20, 1, 0, 1, {1}},
      {"from Studio back to Entrance", 1, 10, 2, 0, 0, {0}},
      // The spots are tried in order from Entrance: from Studio the first step is to Entrance,
      // and the second back to Studio, so both are reported.
      {"a fling that ends at its own spot comes back to it", 1, 10, 11, 0, 1, {0, 1}},
      {"a fling from Entrance that ends there reports nothing", 0, 0, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->Pages[1]->position({10, c.studioY, 0});
    control->CurrentPage(c.from);
    rig->transform()->position({c.rigX, 0, 0});
    raised.clear();
    const float now = engine::Time::timeSinceLevelLoad();
    control->vectMap.clear();
    // Two samples inside the window average to the fling; an older, wild one must not count.
    const float v = (c.predictedX - c.rigX) / 0.3f;
    control->vectMap[now - 0.5f] = Vector3(1000, 0, 0);
    control->vectMap[now - 0.2f] = Vector3(v - 1, 0, 0);
    control->vectMap[now - 0.1f] = Vector3(v + 1, 0, 0);
    control->InControl = true;
    surface->OnMouseUp();
    EXPECT_FALSE(control->InControl);
    EXPECT_EQ(control->CurrentPage(), c.to);
    EXPECT_EQ(raised, c.events);
  }
}

TEST_F(LobbyCameraTest, DragsMoveTheRigAlongXUnderTheFingerWithinItsBounds) {
  PointerAt(640, 360);
  surface->OnMouseDown();
  EXPECT_TRUE(control->InControl);
  // 72 pixels left is one world unit: the rig follows so the grabbed point stays under the finger.
  PointerAt(568, 360);
  surface->OnMouseDrag();
  EXPECT_NEAR(RigX(), 1.0f, 1e-3f);
  EXPECT_NEAR(rig->transform()->position().y, 0.0f, 1e-6f);
  ASSERT_EQ(control->vectMap.size(), 1u);
  EXPECT_GT(control->vectMap.begin()->second.x, 0.0f);
  // Far beyond the largest x: the rig takes the bound's whole position.
  PointerAt(-3000, 360);
  surface->OnMouseDrag();
  EXPECT_EQ(rig->transform()->position(), Vector3(25, 1, 2));
  PointerAt(5000, 360);
  surface->OnMouseDrag();
  EXPECT_EQ(rig->transform()->position(), Vector3(-5, 1, 2));
  // Two drags in one frame: the second gives no sample rather than a division by zero.
  const size_t samples = control->vectMap.size();
  surface->OnMouseDrag();
  EXPECT_EQ(control->vectMap.size(), samples);
  for (const auto& [time, velocity] : control->vectMap) EXPECT_TRUE(std::isfinite(velocity.x)) << time;
}

TEST_F(LobbyCameraTest, TheGrabPointRunsAheadOfTheFingerByTheMultiplier) {
  control->cameraMovementMultipler = 2.0f;
  PointerAt(640, 360);
  surface->OnMouseDown();
  PointerAt(604, 360);  // half a world unit
  surface->OnMouseDrag();
  EXPECT_NEAR(RigX(), 1.0f, 1e-3f);
}

TEST_F(LobbyCameraTest, AFingerThatRestsBeforeTheReleaseKeepsTheSpotAndTheCameraEasesBack) {
  PointerAt(640, 360);
  surface->OnMouseDown();
  PointerAt(100, 360);  // a long way toward Studio
  surface->OnMouseDrag();
  const float dragged = RigX();
  ASSERT_GT(dragged, 5.0f);
  StepFrames(20, 0.016f);  // more than 0.3 s without a sample
  EXPECT_NEAR(RigX(), dragged, 1e-6f) << "no easing while in control";
  surface->OnMouseUp();
  EXPECT_EQ(control->CurrentPage(), 0);
  EXPECT_TRUE(raised.empty());
  Step(0.1f);
  EXPECT_NEAR(RigX(), dragged * 0.7f, 1e-3f) << "eases by frame time × 3 of the remaining way";
  StepFrames(200, 0.05f);
  EXPECT_NEAR(RigX(), 0.0f, 0.01f);
}

TEST_F(LobbyCameraTest, TheCameraIgnoresTouchesWhileDisabledAndAReleaseWithoutAPress) {
  control->enabled(false);
  PointerAt(640, 360);
  surface->OnMouseDown();
  EXPECT_FALSE(control->InControl);
  control->enabled(true);
  control->vectMap[engine::Time::timeSinceLevelLoad()] = Vector3(500, 0, 0);
  surface->OnMouseUp();
  EXPECT_EQ(control->CurrentPage(), 0);
  // A scene object with the caller swipes like the surface.
  auto* caller = GameObject::Create("Prop")->AddComponent<CL_Tarnwick_CameraControlCaller>();
  caller->OnMouseDown();
  EXPECT_TRUE(control->InControl);
  control->CurrentPage(3);
  EXPECT_FALSE(control->InControl) << "setting the spot ends user control";
}

TEST_F(LobbyCameraTest, AnEmptyOrMissingAnimationNameStopsTheAnimator) {
  auto* animator = GameObject::Create("Anim")->AddComponent<engine::Animator>();
  animator->AddState("Idle", 1.0f);
  animator->AddState("TarnwickLoop", 10.0f);
  control->CameraAnimator = engine::Ref<engine::Animator>(animator);
  for (const std::optional<std::string>& stop : {std::optional<std::string>(""), std::optional<std::string>()}) {
    control->SetCameraAnimation("TarnwickLoop");
    Step();
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->currentStateName(), "TarnwickLoop");
    control->InControl = true;
    control->SetCameraAnimation(stop);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(control->InControl);
  }
}

TEST_F(LobbyCameraTest, EnableControlSwitchesTheSwipeSurface) {
  control->EnableControl(false);
  EXPECT_FALSE(surface->gameObject()->activeSelf());
  control->EnableControl(true);
  EXPECT_TRUE(surface->gameObject()->activeSelf());
}

}  // namespace
