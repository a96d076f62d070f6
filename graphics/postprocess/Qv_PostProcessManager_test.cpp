#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using PostProcessTest = engine::testing::EngineFixture;
using Control = QvTKPostProcessMaterialControl;

Control::ShockWaveDataSet Wave(float duration) {
  Control::ShockWaveDataSet wave;
  wave.duration = duration;
  wave.intensity = 2.0f;
  wave.intensityCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  return wave;
}

TEST(PostProcessEffects, AFifthShockWaveStopsTheOldestAndEachLeavesAfterItsDuration) {
  Control control;
  for (int i = 0; i < 5; ++i) control.CreateShockWaveUsingDirectNdcPos(Wave(1.0f + static_cast<float>(i)), {0.1f * i, 0.0f});
  ASSERT_EQ(control.ShockWaves().size(), 4u);
  EXPECT_FLOAT_EQ(control.ShockWaves().front().data.duration, 2.0f) << "the first wave gave way";
  EXPECT_FLOAT_EQ(Control::Strength(control.ShockWaves().front()), 2.0f);
  control.Advance(1.0f);
  EXPECT_FLOAT_EQ(Control::Strength(control.ShockWaves().front()), 1.0f) << "halfway through its curve";
  control.Advance(1.0f);
  EXPECT_EQ(control.ShockWaves().size(), 3u);
  control.Advance(10.0f);
  EXPECT_TRUE(control.ShockWaves().empty());
}

TEST(PostProcessEffects, ANewBlurReplacesTheRunningOneAndATintGivesWayOnlyWhenAsked) {
  Control control;
  Control::RadialBlurDataSet blur;
  blur.duration = 1.0f;
  control.CreateRadialBlur(blur, {1, 2, 3});
  control.Advance(0.5f);
  control.CreateRadialBlur(blur, {4, 5, 6});
  ASSERT_TRUE(control.RadialBlurRunning());
  EXPECT_FLOAT_EQ(control.RadialBlurRunning()->time, 0.0f);
  EXPECT_FLOAT_EQ(control.RadialBlurRunning()->at.x, 4.0f);

  Control::ColorTintBrightnessVignetteDataSet tint;
  tint.duration = 0.5f;
  tint.brightness = 1.0f;
  control.CreateColorTintBrightnessVignette(tint, true);
  tint.brightness = 3.0f;
  control.CreateColorTintBrightnessVignette(tint, false);
  EXPECT_FLOAT_EQ(control.ColorTintRunning()->data.brightness, 1.0f) << "kept: the new one did not ask";
  control.CreateColorTintBrightnessVignette(tint, true);
  EXPECT_FLOAT_EQ(control.ColorTintRunning()->data.brightness, 3.0f);
  control.Advance(0.5f);
  EXPECT_FALSE(control.ColorTintRunning());
  EXPECT_TRUE(control.RadialBlurRunning());
}

TEST_F(PostProcessTest, TheManagerRunsItsEffectsOnRealTime) {
  EXPECT_EQ(Qv_PostProcessManager::Instance(), nullptr);
  auto* manager = engine::GameObject::Create("PostProcess")->AddComponent<Qv_PostProcessManager>();
  ASSERT_EQ(Qv_PostProcessManager::Instance(), manager);
  manager->materialScript.CreateShockWaveUsingDirectNdcPos(Wave(1.0f), {0, 0});
  engine::Time::timeScale(4.0f);
  StepFrames(5, 0.1f);
  EXPECT_EQ(manager->materialScript.ShockWaves().size(), 1u) << "half a second of real time at any battle speed";
  StepFrames(6, 0.1f);
  EXPECT_TRUE(manager->materialScript.ShockWaves().empty());
  engine::Time::timeScale(1.0f);
  engine::Object::Destroy(manager->gameObject());
  Step();
  EXPECT_EQ(Qv_PostProcessManager::Instance(), nullptr);
}

}  // namespace
