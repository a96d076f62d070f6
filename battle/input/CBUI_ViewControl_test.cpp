/*
 * Runs whole frames of a small battle scene and checks where the view control leaves the camera
 * rig. SetUp builds the rig, the HUD manager and the control; the tests add a scene bound where
 * they need one, start the control, and drive it through the mouse or a followed transform.
 * Positions are read from the rig's root transform, not from the camera below it. While dragged or
 * following, the rig may reach the edge of the bound; once let go, it settles one unit inside.
 */
#include "battle/input/CBUI_ViewControl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/core/CB_Camera.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

// A battle camera rig looking down at the floor, the HUD's manager and the view control.
class ViewControlTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::InputSystem::ResetForTests();
    engine::Screen::SetResolution(1920, 1080);
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    engine::GameObject* offset = engine::GameObject::Create("Offset");
    // The camera and its target hang below the offset, and the offset below the rig, so moving the
    // rig carries them all along.
    offset->transform()->SetParent(rigGo->transform(), false);
    engine::GameObject* arm = engine::GameObject::Create("Camera");
    arm->transform()->SetParent(offset->transform(), false);
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetParent(offset->transform(), false);
    rig = rigGo->AddComponent<CB_Camera>();
    rig->mainCamera = engine::Ref<engine::Camera>(arm->AddComponent<engine::Camera>());
    rig->m_cameraTransfrom = engine::Ref<engine::Transform>(arm->transform());
    rig->m_cameraTarget = engine::Ref<engine::Transform>(target->transform());
    rig->m_offsetTransfrom = engine::Ref<engine::Transform>(offset->transform());
    rig->m_cameraPos0 = Vector3(0, 10, -10);
    rig->m_cameraPosUp = Vector3(0, 5, -5);
    rig->m_cameraPosDown = Vector3(0, 20, -20);
    auto* hud = engine::GameObject::Create("HUD");
    hud->AddComponent<CBUI_Manager>();
    control = engine::GameObject::Create("ViewControl")->AddComponent<CBUI_ViewControl>();
    Step();
  }
  // The first test reads the new bound with no frame in between, so a setting has to count as soon
  // as it is added.
  void WithBound(engine::Rect bound) {
    engine::GameObject::Create("SceneSetting")->AddComponent<CB_CameraPerSceneSetting>()->CameraBound = bound;
  }
  void Button(bool down) {
    if (down) engine::InputSystem::mouse().Press("leftButton");
    else engine::InputSystem::mouse().Release("leftButton");
  }
  void PointerAt(engine::Vector2 p) { engine::InputSystem::mouse().MoveTo(p); }
  Vector3 RigAt() const { return rig->transform()->position(); }

  CB_Camera* rig = nullptr;
  CBUI_ViewControl* control = nullptr;
  engine::PointerEventData press{};
};

TEST_F(ViewControlTest, ItStartsDisabledAndASceneWithoutItsSettingUsesTheDefaultBound) {
  EXPECT_FALSE(control->IsControlEnabled());
  EXPECT_EQ(CBUI_ViewControl::CameraBound(), CBUI_ViewControl::kDefaultBound);
  WithBound(engine::Rect(5, -5, 20, 10));
  EXPECT_EQ(CBUI_ViewControl::CameraBound(), engine::Rect(5, -5, 20, 10));
  // The follow is set before the start on purpose: starting the control must drop a target left
  // over from earlier.
  control->CameraStartFollows(rig->m_cameraTarget.Get());
  control->StartViewControl();
  EXPECT_TRUE(control->IsControlEnabled());
  EXPECT_FALSE(control->followTrs);
  EXPECT_EQ(control->touchLength, -1.0f);
}

TEST_F(ViewControlTest, ReleasedTheCameraSettlesOneUnitInsideEachEdge) {
  WithBound(engine::Rect(0, 0, 20, 10));
  control->StartViewControl();
  // The bound is 20 by 10 around the origin, so its edges lie at x = ±10 and z = ±5 and the
  // resting places at ±9 and ±4. The last case starts inside and must not move at all.
  struct Case {
    Vector3 from;
    float x, z;
  } cases[] = {{{30, 0, 0}, 9, 0}, {{-30, 0, 0}, -9, 0}, {{0, 0, 12}, 0, 4}, {{0, 0, -12}, 0, -4}, {{3, 0, 2}, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.z);
    rig->MoveCenterPoint(c.from);
    StepFrames(200);
    EXPECT_NEAR(RigAt().x, c.x, 1e-3f);
    EXPECT_NEAR(RigAt().z, c.z, 1e-3f);
  }
}

// Following a unit that walks past the camera's area, the camera waits near the area's edge (the
// soft bound pulls it a little inside); inside the area it comes to the unit.
TEST_F(ViewControlTest, AFollowedTransformPastTheBoundIsWatchedFromItsEdge) {
  WithBound(engine::Rect(0, 0, 20, 10));
  engine::Transform* walker = engine::GameObject::Create("Walker")->transform();
  // An axis on which the walker is past the edge gets a range, from one unit inside up to the edge
  // itself; the other axis must match the walker.
  struct Case {
    Vector3 at;
    float maxX, minX, z;
  } cases[] = {{{30, 0, 0}, 10, 9, 0}, {{-4, 0, 25}, -4, -4, 5}, {{4, 0, -2}, 4, 4, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z);
    rig->MoveCenterPoint(Vector3(0, 0, 0));
    control->StartViewControl();
    walker->position(c.at);
    // Following begins after StartViewControl, which clears the followed transform.
    control->CameraStartFollows(walker);
    float farthestX = 0, farthestZ = 0;
    for (int i = 0; i < 200; ++i) {
      Step();
      // The farthest point of the whole way is kept, so a brief overshoot fails the test even if
      // the rig comes back later.
      farthestX = std::max(farthestX, std::abs(RigAt().x));
      farthestZ = std::max(farthestZ, std::abs(RigAt().z));
    }
    EXPECT_LE(farthestX, 10 + 1e-3f);
    EXPECT_LE(farthestZ, 5 + 1e-3f);
    EXPECT_LE(RigAt().x, c.maxX + 1e-3f);
    EXPECT_GE(RigAt().x, c.minX - 1e-3f);
    // A z of 5 marks the row whose walker is past the z edge; there the rig may rest anywhere from
    // 4 to 5.
    if (c.z == 5) {
      EXPECT_LE(RigAt().z, 5 + 1e-3f);
      EXPECT_GE(RigAt().z, 4 - 1e-3f);
    } else {
      EXPECT_NEAR(RigAt().z, c.z, 1e-3f);
    }
    control->CameraStopFollows();
  }
}

TEST_F(ViewControlTest, ADragKeepsTheFloorUnderThePointerAndStopsExactlyAtTheBound) {
  WithBound(engine::Rect(0, 0, 20, 20));
  control->StartViewControl();
  PointerAt({960, 540});
  Button(true);
  // The mouse state alone does not start the drag here; the press on the field is delivered by
  // hand, and so is the release further down.
  control->OnPointerDown(press);
  Step();
  const Vector3 grabbed = rig->ToFloorPosition({960, 540});
  PointerAt({1000, 540});
  Step();
  // The floor point first grabbed is under the pointer again.
  const Vector3 under = rig->ToFloorPosition({1000, 540});
  EXPECT_NEAR(under.x, grabbed.x, 0.05f);
  EXPECT_NEAR(under.z, grabbed.z, 0.05f);
  // A long drag stops at the edge, not a unit inside it.
  for (int i = 0; i < 40; ++i) {
    // The pointer runs from x = 1000 down to -560 in steps of 40 pixels, more than enough to push
    // the rig against the edge.
    PointerAt({1000.0f - 40.0f * static_cast<float>(i), 540});
    Step();
  }
  // Adding both axes makes the check independent of the one the drag runs along, as long as the
  // other stays at zero.
  EXPECT_NEAR(std::abs(RigAt().x) + std::abs(RigAt().z), 10.0f, 1e-3f);
  const Vector3 atEdge = RigAt();
  Button(false);
  control->OnPointerUp(press);
  StepFrames(200);
  // Released, it settles a unit inside.
  EXPECT_NEAR(std::abs(RigAt().x - atEdge.x) + std::abs(RigAt().z - atEdge.z), 1.0f, 1e-3f);
}

TEST_F(ViewControlTest, AMissingCameraIsReportedOnceAndNotEveryFrame) {
  engine::Object::DestroyImmediate(rig->gameObject());
  control->StartViewControl();
  // Capturing starts after the control does, so only messages logged during the 30 frames are
  // counted.
  engine::LogCapture log;
  StepFrames(30);
  EXPECT_EQ(log.Count(engine::LogType::Error, "ViewControl: CB_Camera not Exist!"), 1u);
}

}  // namespace
