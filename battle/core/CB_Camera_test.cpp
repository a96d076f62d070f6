#include "battle/core/CB_Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::Vector3;

class CameraTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::GameObject* rigGo = engine::GameObject::Create("Rig");
    engine::GameObject* offset = engine::GameObject::Create("Offset");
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
    rig->m_cameraPos0 = Vector3(0, 5, -10);
    rig->m_cameraPosUp = Vector3(0, 2, -4);
    rig->m_cameraPosDown = Vector3(0, 10, -20);
    rig->m_cameraRotLimit = 40;
    Step();  // Start
  }
  Vector3 RigAt() const { return rig->transform()->position(); }
  Vector3 CameraAt() const { return rig->m_cameraTransfrom.Get()->localPosition(); }
  CB_Camera* rig = nullptr;
};

TEST_F(CameraTest, TheArmPassesThroughItsThreePositionsAndZoomIsSmoothedTowardsAClampedTarget) {
  EXPECT_EQ(rig->ArmPosition(-1), Vector3(0, 10, -20));
  EXPECT_EQ(rig->ArmPosition(0), Vector3(0, 5, -10));
  EXPECT_EQ(rig->ArmPosition(1), Vector3(0, 2, -4));
  EXPECT_FLOAT_EQ(rig->m_cameraZoomLevel, 0.3f) << "play starts at zoom 0.3";

  rig->m_cameraZoomLevel = 3;
  Step();
  EXPECT_EQ(rig->m_cameraZoomLevel, 1) << "the target is kept within -1..1";
  EXPECT_GT(CameraAt().z, -10.0f);
  EXPECT_LT(CameraAt().z, -4.5f) << "not there after one frame";
  StepFrames(120);
  EXPECT_NEAR(CameraAt().y, 2, 1e-3);
  EXPECT_NEAR(CameraAt().z, -4, 1e-3);

  // The yaw follows the offset times the limit around the rig's yaw at the start.
  rig->m_cameraRotOffset = -0.5f;
  StepFrames(120);
  EXPECT_NEAR(std::fmod(rig->transform()->localEulerAngles().y + 360.0f, 360.0f), 340, 1e-2);
}

TEST_F(CameraTest, AFocusMoveIsCappedAtFiveSecondsAndAZeroLengthOneEndsAtOnce) {
  rig->FocusCenterPoint(Vector3(100, 0, 0), 10, 0.5f);  // 100 / 10 + 0.5 = 10.5 s without the cap
  StepFrames(125, 0.02f);                                // 2.5 s: halfway by the smooth step
  EXPECT_NEAR(RigAt().x, 50, 0.5);
  StepFrames(120, 0.02f);  // 4.9 s
  EXPECT_LT(RigAt().x, 100);
  EXPECT_TRUE(rig->IsFocusing());
  StepFrames(6, 0.02f);
  EXPECT_EQ(RigAt().x, 100);
  EXPECT_FALSE(rig->IsFocusing());

  // A damping written during a focus move has no effect: the move wins.
  rig->FocusCenterPoint(Vector3(0, 0, 0), 10, 0);
  rig->DampingCameraPosition(Vector3(0, 0, 50));
  StepFrames(600, 0.02f);
  EXPECT_EQ(RigAt(), Vector3(0, 0, 0));

  // To the rig's own place with no minimum: no time at all, and the waiting task ends in its first step.
  rig->FocusCenterPoint(RigAt(), 10, 0);
  EXPECT_FALSE(rig->IsFocusing());
  engine::IEnumerator wait = rig->FocusCenterPointCoroutine(RigAt(), 10, 0);
  EXPECT_FALSE(wait.MoveNext());

  // A damping glides there over half a second; a stop leaves the rig where it is.
  rig->DampingCameraPosition(Vector3(10, 0, 0));
  StepFrames(3, 0.02f);
  const float partway = RigAt().x;
  EXPECT_GT(partway, 0);
  EXPECT_LT(partway, 10);
  rig->_uStopCameraMovment();
  StepFrames(10, 0.02f);
  EXPECT_EQ(RigAt().x, partway);
  EXPECT_EQ(rig->DampingCameraPosition().x, partway) << "the target follows the rig when nothing runs";
}

// In a scene with a camera bound every move battle code asks for ends within it: a point of
// interest past an edge is shown from that edge, and the focus takes the time of the shorter way.
TEST_F(CameraTest, EveryMoveOfTheRigEndsWithinTheScenesCameraBound) {
  engine::GameObject::Create("SceneSetting")->AddComponent<CB_CameraPerSceneSetting>()->CameraBound =
      engine::Rect(0, 0, 12, 7);
  enum class Move { Focus, Damping, Jump };
  struct Case {
    Move move;
    Vector3 to, expected;
  } cases[] = {
      {Move::Focus, {20, 1, 10}, {6, 1, 3.5f}},      {Move::Focus, {-20, 0, -10}, {-6, 0, -3.5f}},
      {Move::Focus, {2, 0, 4.71f}, {2, 0, 3.5f}},    {Move::Focus, {2, 0, 1}, {2, 0, 1}},
      {Move::Damping, {0, 0, 50}, {0, 0, 3.5f}},     {Move::Damping, {-9, 0, 1}, {-6, 0, 1}},
      {Move::Jump, {30, 2, -30}, {6, 2, -3.5f}},     {Move::Jump, {1, 0, -1}, {1, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.move) << " to " << c.to.x << ", " << c.to.z);
    rig->MoveCenterPoint(Vector3(0, 0, 0));
    float farthestX = 0, farthestZ = 0;
    switch (c.move) {
      case Move::Focus: rig->FocusCenterPoint(c.to, 6, 0.1f); break;
      case Move::Damping: rig->DampingCameraPosition(c.to); break;
      case Move::Jump: rig->MoveCenterPoint(c.to); break;
    }
    for (int i = 0; i < 300; ++i) {
      Step(0.02f);
      farthestX = std::max(farthestX, std::abs(RigAt().x));
      farthestZ = std::max(farthestZ, std::abs(RigAt().z));
    }
    EXPECT_NEAR(RigAt().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(RigAt().y, c.expected.y, 1e-3f);
    EXPECT_NEAR(RigAt().z, c.expected.z, 1e-3f);
    EXPECT_LE(farthestX, 6.0f + 1e-4f) << "not even on the way";
    EXPECT_LE(farthestZ, 3.5f + 1e-4f) << "not even on the way";
  }
  // The focus move's time is that of the way it takes: 3.5 / 6 + 0.1 s, not the 10 / 6 + 0.1 s to the
  // point asked for.
  rig->MoveCenterPoint(Vector3(0, 0, 0));
  rig->FocusCenterPoint(Vector3(0, 0, 10), 6, 0.1f);
  StepFrames(35, 0.02f);
  EXPECT_FALSE(rig->IsFocusing());
  EXPECT_NEAR(RigAt().z, 3.5f, 1e-3f);
}

TEST_F(CameraTest, ASavedSettingComesBackAtOnceWithoutAnimation) {
  StepFrames(60);
  CB_Camera::CCameraSetting saved;
  rig->GetCameraSetting(saved);
  EXPECT_FLOAT_EQ(saved.cameraZoomLevel, 0.3f);
  rig->m_cameraZoomLevel = -1;
  rig->MoveCenterPoint(Vector3(7, 0, 3));
  StepFrames(60);
  EXPECT_NEAR(CameraAt().z, -20, 1e-3);

  rig->SetCameraSetting(saved.Clone(), false);
  EXPECT_EQ(rig->SmoothedZoom(), saved.cameraZoomLevel);
  EXPECT_EQ(CameraAt(), rig->ArmPosition(saved.cameraZoomLevel)) << "placed before any frame";
  EXPECT_EQ(rig->transform()->localPosition(), saved.cameraTrsPos);
}

TEST_F(CameraTest, ModifiersRunAfterTheRigMovesAndTheFloorRayMeetsYZero) {
  struct Counting : CB_Camera::ICameraModifier {
    int updates = 0, lates = 0;
    void OnCameraUpdate(engine::Camera*, engine::Transform*) override { ++updates; }
    void OnCameraLateUpdate(engine::Camera*, engine::Transform*) override { ++lates; }
  } modifier;
  modifier.OnSetup(rig);
  rig->AddCameraModifier(&modifier);
  StepFrames(2);
  rig->shouldUpdate = false;
  Step();
  EXPECT_EQ(modifier.updates, 2);
  EXPECT_EQ(modifier.lates, 3) << "the late hook runs whether or not the rig updates";
  modifier.Detach();
  rig->MoveCenterPoint(Vector3(1, 0, 1));
  EXPECT_EQ(modifier.updates, 2);

  // A camera 10 above the floor looking straight down sees the floor under the screen's centre.
  engine::Screen::SetResolution(800, 600);
  engine::Transform* cam = rig->m_cameraTransfrom.Get();
  cam->SetParent(nullptr);
  cam->position(Vector3(3, 10, 4));
  cam->rotation(engine::Quaternion::Euler(90, 0, 0));
  rig->mainCamera.Get()->rect(engine::Rect(0.5f, 0, 0.5f, 1));
  const Vector3 floor = rig->ToFloorPosition(engine::Vector2(400, 300));
  EXPECT_NEAR(floor.x, 3, 1e-3);
  EXPECT_NEAR(floor.y, 0, 1e-5);
  EXPECT_NEAR(floor.z, 4, 1e-3);
  EXPECT_EQ(rig->mainCamera.Get()->rect(), engine::Rect(0.5f, 0, 0.5f, 1)) << "the viewport is put back";
}

}  // namespace
