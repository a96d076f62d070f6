#include "debug/tests/CharacterViewers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

namespace {

using engine::GameObject;
using engine::Vector3;

float Distance(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class CharacterViewersTest : public engine::testing::EngineFixture {};

TEST(CharacterViewerAngles, ClampAngleWrapsOneTurnThenHoldsTheLimits) {
  const struct {
    float angle, expected;
  } cases[] = {{85, 80}, {-85, -80}, {-400, -40}, {400, 40}, {30, 30}, {-800, -80}, {350, 80}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Debug_MobileCameraModelViewerControl::ClampAngle(c.angle, -80, 80), c.expected) << c.angle;
}

TEST_F(CharacterViewersTest, TheOrbitCameraTurnsWithinItsPitchLimitsAndZoomsByAShareOfTheDistance) {
  GameObject* targetObject = GameObject::Create("Target");
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->position({0, 0, -4});
  auto* orbit = camObject->AddComponent<Debug_MobileCameraModelViewerControl>();
  orbit->Target = engine::Ref<engine::Transform>(targetObject->transform());
  Step();
  EXPECT_FLOAT_EQ(orbit->mDistance, 4.0f);

  engine::Mouse& mouse = engine::InputSystem::mouse();
  // A press that does not move: no zoom even with the wheel turning, the camera stays.
  mouse.MoveTo({500, 500});
  Step();
  mouse.Press("leftButton");
  mouse.Scroll({0, -1200});
  Step();
  EXPECT_FLOAT_EQ(orbit->mDesiredDistance, 4.0f);
  EXPECT_NEAR(Distance(camObject->transform()->position(), {0, 0, -4}), 0.0f, 1e-4f);

  // Dragging upwards a long way pitches down to the limit and no further.
  for (int i = 0; i < 30; ++i) {
    mouse.MoveTo({500, 500.0f - 200.0f * static_cast<float>(i + 1)});
    Step();
  }
  EXPECT_FLOAT_EQ(orbit->mDegY, 80.0f);
  mouse.Release("leftButton");
  Step();

  // The wheel zooms out by a share of the distance; from a distance of 0 nothing moves.
  const float before = orbit->mDesiredDistance;
  mouse.Scroll({0, -120});
  Step(0.1f);
  EXPECT_NEAR(orbit->mDesiredDistance, before + 0.1f * 0.1f * 40.0f * before, 1e-4f);
  orbit->mDesiredDistance = orbit->mCurDistance = 0.0f;
  mouse.Scroll({0, -120});
  Step(0.1f);
  EXPECT_FLOAT_EQ(orbit->mDesiredDistance, 0.0f);
  EXPECT_NEAR(Distance(camObject->transform()->position(), targetObject->transform()->position()), 0.0f, 1e-5f);
}

TEST_F(CharacterViewersTest, TheSpinnerAndTheOutlineSwitch) {
  auto* spinner = GameObject::Create("Spin")->AddComponent<RotateAroundLocal>();
  spinner->rotateSpeed = 90.0f;
  StepFrames(4, 0.25f);
  EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 90.0f, 1e-3f);

  auto* a = GameObject::Create("A")->AddComponent<Qv_CharGraphicsController>();
  auto* b = GameObject::Create("B")->AddComponent<Qv_CharGraphicsController>();
  auto* outline = GameObject::Create("Switch")->AddComponent<Debug_CharControllerAPIUSe>();
  outline->targets = {engine::Ref<Qv_CharGraphicsController>(a), engine::Ref<Qv_CharGraphicsController>(b)};
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  keys.Press("1");
  Step();
  keys.Release("1");
  EXPECT_TRUE(a->shouldEnableSelectionOutline && b->shouldEnableSelectionOutline);
  keys.Press("2");
  Step();
  keys.Release("2");
  EXPECT_FALSE(a->shouldEnableSelectionOutline || b->shouldEnableSelectionOutline);
}

TEST_F(CharacterViewersTest, TheTurntableDarkensLightsAndTurnsToACharacter) {
  GameObject* table = GameObject::Create("Table");
  auto* control = GameObject::Create("Control")->AddComponent<CharBrightnessControl>();
  control->targetToRotate90 = engine::Ref<engine::Transform>(table->transform());
  std::vector<engine::Renderer*> chars;
  for (int i = 0; i < 4; ++i) {
    auto* r = GameObject::Create("Char" + std::to_string(i))->AddComponent<engine::MeshRenderer>();
    r->sharedMaterial(std::make_shared<engine::Material>());
    chars.push_back(r);
    control->targets.emplace_back(r);
  }
  control->lightenCharIndex = 1;
  Step(0.25f);
  EXPECT_NEAR(table->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  for (auto* r : chars) {
    EXPECT_TRUE(r->material()->IsKeywordEnabled("colorLerp_ON"));
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_ColorLerpRatio"), 0.5f);
  }

  // Lighting up over 1 s at 0.25 s a frame writes 0.5, 0.375, 0.25, 0.125 and stops short of 0.
  control->StartLightUpChar(0);
  std::vector<float> seen{chars[0]->material()->GetFloat("_ColorLerpRatio")};
  for (int i = 0; i < 5; ++i) {
    Step(0.25f);
    seen.push_back(chars[0]->material()->GetFloat("_ColorLerpRatio"));
  }
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.375f, 0.25f, 0.125f, 0.125f, 0.125f}));

  // With no time to take, the start value is written once and the task ends.
  control->SetLightUpDuration(0.0f);
  control->LightUpCharInstant(2);
  control->StartDarkenChar(2);
  EXPECT_FLOAT_EQ(chars[2]->material()->GetFloat("_ColorLerpRatio"), 0.0f);
  StepFrames(3, 0.25f);
  EXPECT_FLOAT_EQ(chars[2]->material()->GetFloat("_ColorLerpRatio"), 0.0f);

  // Character 3 with no offset: the table turns a whole turn, and everyone is dark again.
  control->lightenCharIndex = 7;
  control->ResetChar(3);
  const engine::Quaternion q = table->transform()->localRotation();
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << "360 degrees";
  EXPECT_EQ(control->lightenCharIndex, 0);
  for (auto* r : chars) EXPECT_FLOAT_EQ(r->material()->GetFloat("_ColorLerpRatio"), 0.5f);
  control->StartLightUpChar(9);  // no such character: nothing happens
}

}  // namespace
