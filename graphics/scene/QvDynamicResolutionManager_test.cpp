/*
 * Drives the dynamic resolution manager by calling KickUpdateValue with hand-made frame inputs, so
 * frame time, target height and camera movement are exact and no real frames are needed. The tests
 * follow the slow factor over many calls, then each scaling rule by itself, then the announcements
 * and resets. The last one lets the manager shrink a real camera and compares its point
 * conversions with those of an unscaled camera in the same place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "graphics/QvCameraWorldToScreenPointDynamicResolutionSolution.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using DynamicResolutionTest = engine::testing::EngineFixture;
using DynInputs = QvDynamicResolutionManager::FrameInputs;

// x and y hold the current scales, z and w those of the frame before.
engine::Vector4 DynShaderScale() { return engine::Shader::GetGlobalVector("_globalDynamicResolutionUVScale"); }

TEST_F(DynamicResolutionTest, ForcingSixtyFramesLowersTheScaleToSevenTenthsAndItRecoversSlowly) {
  auto* manager = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
  manager->minDynamicResolutionHeight = 720;
  DynInputs in;
  in.deltaTime = 0.01f;
  in.mainRTHeight = 1080;
  manager->KickUpdateValue(in);
  EXPECT_FLOAT_EQ(manager->XScale(), 1.0f) << "a still camera and no forcing";
  in.force60Fps = true;
  // 29 frames of 0.01 s take 0.29 off the factor. The thirtieth would bring it to 0.70 and is held
  // at the lower limit, about 0.7071.
  for (int i = 0; i < 29; ++i) manager->KickUpdateValue(in);
  EXPECT_NEAR(manager->frameRateFactor(), 0.71, 1e-6);
  manager->KickUpdateValue(in);
  EXPECT_NEAR(manager->frameRateFactor(), QvDynamicResolutionManager::sqrt_50Percent, 1e-9) << "after 0.3 s";
  // The limit rounds to 0.7, which lies above the height floor of 720 / 1080 = 0.667, so the floor
  // has no say here.
  EXPECT_FLOAT_EQ(manager->XScale(), 0.7f);
  EXPECT_FLOAT_EQ(manager->YScale(), 0.7f);
  const engine::Vector4 v = DynShaderScale();
  EXPECT_FLOAT_EQ(v.x, 0.7f);
  // The frame before had a factor of 0.71, which rounds to 0.7 as well.
  EXPECT_FLOAT_EQ(v.z, 0.7f) << "the last frame's scale";
  in.force60Fps = false;
  in.deltaTime = 0.1f;
  // Each frame now gives back 0.1 * 0.1 = 0.01: 28 of them reach about 0.987, the next 0.997, and
  // the one after that is clamped to exactly 1.
  for (int i = 0; i < 28; ++i) manager->KickUpdateValue(in);
  EXPECT_LT(manager->frameRateFactor(), 1.0);
  manager->KickUpdateValue(in);
  manager->KickUpdateValue(in);
  EXPECT_DOUBLE_EQ(manager->frameRateFactor(), 1.0) << "about 2.9 s back to 1";
}

TEST_F(DynamicResolutionTest, TheScaleRules) {
  struct Case {
    const char* what;
    DynInputs in;
    float power;
    float multiplier;
    int32_t floor;
    bool allow;
    float expected;
  };
  DynInputs base;
  base.deltaTime = 0.1f;
  base.mainRTHeight = 1000;
  // Copied once the base is complete, so each variant differs from it only in the input set below.
  DynInputs metal = base, noPost = base, bloom = base, blur = base, camera = base;
  metal.isMetal = true;
  noPost.postProcessThisFrame = false;
  bloom.bloomNeeded = true;
  // The divisor is 0.01 * 100 + 1 = 2. The power of 2 in this case then turns 0.5 into 0.25, which
  // rounds to 0.2.
  blur.radialBlurIntensity = 0.01f;  // halves the factor
  // Covered in one frame of 0.1 s. Only the speed above 0.5 counts, which gives 3.0 * 0.33 + 1 =
  // 1.99 under the root.
  camera.cameraPosition = {0.35f, 0.0f, 0.0f};  // 3.5 units per second
  const Case cases[] = {
      {"metal", metal, 1.0f, 0.5f, 0, true, 1.0f},
      {"not allowed", base, 1.0f, 0.5f, 0, false, 1.0f},
      {"no post-processing", noPost, 1.0f, 0.5f, 0, true, 1.0f},
      {"0.75 rounds to 0.8", base, 1.0f, 0.75f, 0, true, 0.8f},
      {"0.25 rounds to 0.2", base, 1.0f, 0.25f, 0, true, 0.2f},
      {"at least 0.125 before rounding", base, 1.0f, 0.05f, 0, true, 0.1f},
      {"the floor", base, 1.0f, 0.25f, 720, true, 0.72f},
      {"bloom: 0.88", bloom, 1.0f, 1.0f, 0, true, 0.9f},
      {"the blur halves, then 0.5 at least", blur, 2.0f, 1.0f, 0, true, 0.2f},
      // sqrt(1 / 1.99) = 0.7089 → 0.7.
      {"a camera at 3.5 units per second", camera, 1.0f, 1.0f, 0, true, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager for each case, so that neither the factor nor the last camera position of one
    // case reaches the next.
    auto* manager = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
    manager->SetCustomResolution(c.multiplier);
    // Only one case sets a floor: 720 of 1000 lines lifts 0.2 to 0.72, which stays unrounded
    // because the floor comes after the rounding.
    manager->minDynamicResolutionHeight = c.floor;
    manager->shouldApplyAutoDynamicResolution = c.allow;
    // Only the horizontal power varies, so only XScale is compared below.
    manager->dynamicResolutionSceneXPower = c.power;
    DynInputs first = base;
    // Without an earlier position the speed rule is skipped, and the moving camera would come out
    // at full size.
    manager->KickUpdateValue(first);  // the camera's first position
    manager->KickUpdateValue(c.in);
    EXPECT_FLOAT_EQ(manager->XScale(), c.expected);
    engine::Object::DestroyImmediate(manager->gameObject());
  }
  auto* manager = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
  // Multipliers outside 0..1 are clamped when they are set, not when they are used.
  manager->SetCustomResolution(1.5f);
  EXPECT_FLOAT_EQ(manager->_customResolutionMultiplier, 1.0f);
  manager->SetCustomResolution(-1.0f);
  EXPECT_FLOAT_EQ(manager->_customResolutionMultiplier, 0.0f);
}

// Each computed update is announced; one that the manager does not compute (no post-processing) is
// not. Restore steps both scales towards full size, and the resets bring them back at once.
TEST_F(DynamicResolutionTest, UpdatesAreAnnouncedAndTheScalesCanBeRestoredOrReset) {
  auto* manager = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
  // No height floor, so the multiplier alone decides the scale: 0.25 rounds to 0.2.
  manager->minDynamicResolutionHeight = 0;
  int announced = 0;
  manager->afterUpdateScaleValue.Add([&announced] { ++announced; });
  DynInputs in;
  in.deltaTime = 0.1f;
  in.mainRTHeight = 1000;
  manager->SetCustomResolution(0.25f);
  manager->KickUpdateValue(in);
  EXPECT_EQ(announced, 1);
  EXPECT_FLOAT_EQ(manager->XScale(), 0.2f);
  // The countdown started at 0.1, the length of this one frame.
  EXPECT_NEAR(manager->reStoreEventTimeRemain, 0.0f, 1e-6f) << "the frame time is taken off";
  DynInputs still = in;
  still.postProcessThisFrame = false;
  // Without post-processing the update returns early with both scales at 1, before it reaches the
  // announcement.
  manager->KickUpdateValue(still);
  EXPECT_EQ(announced, 1);

  // Computes 0.2 again after the full-size frame, so that Restore has a small scale to start from.
  manager->KickUpdateValue(in);
  engine::LogCapture logs;
  manager->Restore();
  EXPECT_NEAR(manager->XScale(), std::sqrt(0.2f) + 0.01f, 1e-6f);
  EXPECT_NEAR(manager->YScale(), std::sqrt(0.2f) + 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(manager->reStoreEventTimeRemain, manager->restoreEventTickTime);
  EXPECT_TRUE(logs.Contains("Restore!"));
  // From 0.457 the sixth further step reaches 1; the remaining ones show that it stays there.
  for (int i = 0; i < 10; ++i) manager->Restore();
  EXPECT_FLOAT_EQ(manager->XScale(), 1.0f) << "never past full size";

  manager->ResetCustomResolution();
  EXPECT_FLOAT_EQ(manager->_customResolutionMultiplier, 1.0f);
  manager->SetCustomResolution(0.25f);
  // Brings the scales down to 0.2 first, so that the reset has something to undo.
  manager->KickUpdateValue(in);
  manager->FullDisableResetXYScaleToOne();
  EXPECT_FLOAT_EQ(manager->XScale(), 1.0f);
  EXPECT_FLOAT_EQ(manager->YScale(), 1.0f);
  EXPECT_EQ(manager->lastFrameXYScale(), engine::Vector2(1.0f, 1.0f));
}

// A camera drawing a smaller part under dynamic resolution still converts world and screen points
// as a full-screen camera does, and keeps its smaller framing afterwards.
TEST_F(DynamicResolutionTest, RawConversionsIgnoreTheScaledFraming) {
  using Raw = QvCameraWorldToScreenPointDynamicResolutionSolution;
  engine::Screen::SetResolution(1280, 720);
  const auto camera = [](const char* name) {
    auto* c = engine::GameObject::Create(name)->AddComponent<engine::Camera>();
    // Both cameras stand in the same place, so any difference between their conversions comes from
    // the scaled framing.
    c->transform()->position({1.0f, 2.0f, -10.0f});
    return c;
  };
  engine::Camera* scaled = camera("Scaled");
  engine::Camera* plain = camera("Plain");
  auto* manager = engine::GameObject::Create("Dynamic")->AddComponent<QvDynamicResolutionManager>();
  // Added after the manager was created; its mask is built within KickUpdateValue, which compares
  // the number of masks with the number of cameras.
  manager->cameras.emplace_back(scaled);
  manager->minDynamicResolutionHeight = 0;
  manager->SetCustomResolution(0.5f);
  DynInputs in;
  in.deltaTime = 0.1f;
  in.mainRTHeight = 720;
  manager->KickUpdateValue(in);
  ASSERT_FLOAT_EQ(manager->XScale(), 0.5f);
  const engine::Rect rect = scaled->rect();
  const engine::Rect frame = scaled->projectionFrame();
  // Proves that the camera really draws a smaller part; with a full-size one the comparisons below
  // would pass without testing anything.
  ASSERT_FLOAT_EQ(rect.width, 0.5f);
  const engine::Vector3 world{3.0f, 1.0f, 4.0f};
  const engine::Vector3 expected = plain->WorldToScreenPoint(world);
  const engine::Vector3 got = Raw::WorldToScreenPointUsingRawProjectionMatrix(scaled, world);
  EXPECT_NEAR(got.x, expected.x, 1e-3f);
  EXPECT_NEAR(got.y, expected.y, 1e-3f);
  // Takes the converted point back, depth included, so it must land on the world point it came
  // from.
  const engine::Vector3 back = Raw::ScreenToWorldPointUsingRawProjectionMatrix(scaled, got);
  EXPECT_NEAR(back.x, world.x, 1e-3f);
  EXPECT_NEAR(back.y, world.y, 1e-3f);
  const engine::Ray ray = Raw::ScreenPointToRayUsingRawProjectionMatrix(scaled, {got.x, got.y});
  const engine::Ray plainRay = plain->ScreenPointToRay({got.x, got.y});
  EXPECT_NEAR(ray.direction.x, plainRay.direction.x, 1e-4f);
  EXPECT_NEAR(ray.direction.y, plainRay.direction.y, 1e-4f);
  // Compared with the copies taken before the three conversions, each of which could have left the
  // framing changed.
  EXPECT_EQ(scaled->rect(), rect) << "the framing is put back";
  EXPECT_EQ(scaled->projectionFrame(), frame);
}

}  // namespace
