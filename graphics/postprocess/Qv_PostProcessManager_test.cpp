/*
 * Drives a post-process control through the cycle its effects live by: an effect is created,
 * Advance moves its time, WriteMaterial turns the running effects into keywords and vectors, and
 * the test reads those back or draws a pixel buffer with the composition material. The order
 * matters, since a run created or ended shows in the material's keywords after the next write.
 * Plain tests own a control and move time by hand, while fixture tests hang it on game objects
 * with its manager and step frames. Several tests change process-wide state, such as the time
 * scale, volume support and the wide-lane flag, and put it back before they end.
 */
#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <gtest/gtest.h>

#include "engine/render/RenderTarget.h"

#include <fstream>
#include <iterator>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "assets/bundles/Utility.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/SceneAsset.h"
#include "engine/scene/SceneManager.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/PixelLanes.h"
#include "engine/render/RenderPipeline.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGraphicsUtil.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "engine/render/Camera.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

namespace {

using PostProcessTest = engine::testing::EngineFixture;
using Control = QvTKPostProcessMaterialControl;

// The curve is read at time divided by duration and multiplied by the intensity, so a wave starts
// at strength 2 and fades evenly to 0. A two-second wave is at 2 * (1 - 1/2) = 1 after one second.
Control::ShockWaveDataSet Wave(float duration) {
  Control::ShockWaveDataSet wave;
  wave.duration = duration;
  wave.intensity = 2.0f;
  wave.intensityCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  return wave;
}

TEST(PostProcessEffects, AFifthShockWaveStopsTheOldestAndEachLeavesAfterItsDuration) {
  Control control;
  // Durations run from 1 to 5 seconds in the order of creation. Four slots exist, so the fifth
  // wave pushes out the one-second wave and those of 2, 3, 4 and 5 seconds remain, oldest first.
  for (int i = 0; i < 5; ++i) control.CreateShockWaveUsingDirectNdcPos(Wave(1.0f + static_cast<float>(i)), {0.1f * i, 0.0f});
  ASSERT_EQ(control.ShockWaves().size(), 4u);
  EXPECT_FLOAT_EQ(control.ShockWaves().front().data.duration, 2.0f) << "the first wave gave way";
  EXPECT_FLOAT_EQ(Control::Strength(control.ShockWaves().front()), 2.0f);
  control.Advance(1.0f);
  EXPECT_FLOAT_EQ(Control::Strength(control.ShockWaves().front()), 1.0f) << "halfway through its curve";
  // The front wave's time now equals its duration of 2, which is already enough to end it: a wave
  // leaves on reaching its duration, not after passing it.
  control.Advance(1.0f);
  EXPECT_EQ(control.ShockWaves().size(), 3u);
  // One step longer than the rest of every wave's life must remove all three in the same call, so
  // removal while walking the list is covered too.
  control.Advance(10.0f);
  EXPECT_TRUE(control.ShockWaves().empty());
}

// An effect that runs needs post-processing only while it shows: a blur above strength 0, a tint
// once its keyword is written.
TEST(PostProcessEffects, RunningEffectsNeedThePassOnlyWhileTheyShow) {
  Control control;
  Control::RadialBlurDataSet blur;
  blur.duration = 1.0f;
  blur.intensity = 2.0f;
  // This curve rises from 0, the opposite of the wave's, so the blur is running while its strength
  // is exactly 0. That separates the two questions asked below: whether a run exists, and whether
  // it changes the picture.
  blur.intensityCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  control.CreateRadialBlur(blur, {0, 0, 0});
  EXPECT_TRUE(control.IsRadialBlurCoroutineUsing());
  EXPECT_FLOAT_EQ(control.radialBlurCurrentIntensity(), 0.0f);
  EXPECT_FALSE(control.isRadialBlurAffectingRenderingNow());
  EXPECT_FALSE(control.isPostProcessNeeded()) << "a blur at strength 0 draws nothing";
  control.Advance(0.5f);
  EXPECT_FLOAT_EQ(control.radialBlurCurrentIntensity(), 1.0f);
  EXPECT_TRUE(control.isRadialBlurAffectingRenderingNow());
  EXPECT_TRUE(control.isPostProcessNeeded());
  control.Advance(1.0f);
  EXPECT_FALSE(control.IsRadialBlurCoroutineUsing());

  // The blur has ended by now, 1.5 seconds into a one-second run, so the need for post-processing
  // checked at the end of this test can come from the tint alone.
  Control::ColorTintBrightnessVignetteDataSet tint;
  tint.duration = 1.0f;
  tint.effectStrength = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control.CreateColorTintBrightnessVignette(tint, true);
  EXPECT_TRUE(control.IsColorTintBrightnessVignetteUsing());
  EXPECT_FALSE(control.isColorTintBrightnessVigetteAffectingRenderingNow()) << "its keyword is written with the material";
  // The tint's state is judged by the keyword in the material and not by its curve, so it counts
  // as affecting the picture from this write on. The blur above needed no write for the same
  // answer.
  control.WriteMaterial();
  EXPECT_TRUE(control.isColorTintBrightnessVigetteAffectingRenderingNow());
  EXPECT_TRUE(control.isPostProcessNeeded());
}

TEST(PostProcessEffects, ANewBlurReplacesTheRunningOneAndATintGivesWayOnlyWhenAsked) {
  Control control;
  Control::RadialBlurDataSet blur;
  blur.duration = 1.0f;
  // The position's x (1, 4, 7) marks which of the three calls the running blur came from, as the
  // data set is the same in all of them.
  control.CreateRadialBlur(blur, {1, 2, 3});
  // Half a second has to pass before the second call. Otherwise a time of 0 afterwards would not
  // tell a restarted run from one whose position was merely overwritten.
  control.Advance(0.5f);
  control.CreateRadialBlur(blur, {4, 5, 6});
  ASSERT_TRUE(control.RadialBlurRunning());
  EXPECT_FLOAT_EQ(control.RadialBlurRunning()->time, 0.0f);
  EXPECT_FLOAT_EQ(control.RadialBlurRunning()->at.x, 4.0f);

  // The capture starts after the replacement above, so the counts of 1 below belong to the refused
  // calls. Leaving out the last argument, as the first two calls do, means that the new blur
  // replaces the old one.
  engine::LogCapture capture;
  control.CreateRadialBlur(blur, {7, 8, 9}, false);
  EXPECT_FLOAT_EQ(control.RadialBlurRunning()->at.x, 4.0f) << "kept: the new one did not ask";
  EXPECT_EQ(capture.Count(engine::LogType::Log, "radial blur is still using"), 1u);

  Control::ColorTintBrightnessVignetteDataSet tint;
  tint.duration = 0.5f;
  // Brightness plays the part that x plays for the blur: 1 is the run that must be kept, 3 the one
  // that must later take over.
  tint.brightness = 1.0f;
  control.CreateColorTintBrightnessVignette(tint, true);
  tint.brightness = 3.0f;
  control.CreateColorTintBrightnessVignette(tint, false);
  EXPECT_FLOAT_EQ(control.ColorTintRunning()->data.brightness, 1.0f) << "kept: the new one did not ask";
  EXPECT_EQ(capture.Count(engine::LogType::Log, "ColorTintBrightnessVignett is still using"), 1u);
  control.CreateColorTintBrightnessVignette(tint, true);
  EXPECT_FLOAT_EQ(control.ColorTintRunning()->data.brightness, 3.0f);
  // Half a second ends the half-second tint but leaves the blur halfway: its time went back to 0
  // at the second call and has not moved since. The two runs keep separate clocks.
  control.Advance(0.5f);
  EXPECT_FALSE(control.ColorTintRunning());
  EXPECT_TRUE(control.RadialBlurRunning());
}

// Effects follow the game's clock: a paused game holds them, a fast battle runs them faster.
TEST_F(PostProcessTest, TheControlRunsItsEffectsOnScaledTime) {
  EXPECT_EQ(Qv_PostProcessManager::Instance(), nullptr);
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  auto* control = eye->AddComponent<Control>();
  // The control is already on the object when the manager is added, and the manager is expected to
  // name it at once, before a frame is stepped.
  auto* manager = eye->AddComponent<Qv_PostProcessManager>();
  ASSERT_EQ(Qv_PostProcessManager::Instance(), manager);
  ASSERT_EQ(manager->postprocessMaterialScript.Get(), control);
  control->CreateShockWaveUsingDirectNdcPos(Wave(1.0f), {0, 0});
  // The scale is shared by the whole process, so it has to be back at 1 before the test ends or
  // later tests would run on the wrong clock.
  engine::Time::timeScale(0.0f);
  StepFrames(20, 0.1f);
  EXPECT_EQ(control->ShockWaves().size(), 1u) << "two seconds of a paused game";
  engine::Time::timeScale(4.0f);
  // 5 frames * 0.1 s * 4 = 2 seconds of game time against a duration of 1. Unscaled, the same
  // frames add up to 0.5 s and the wave would still be there.
  StepFrames(5, 0.1f);
  EXPECT_TRUE(control->ShockWaves().empty()) << "half a second at four times speed outlasts a one-second wave";
  engine::Time::timeScale(1.0f);
  engine::Object::Destroy(eye);
  // Destroy does its work with a frame, unlike DestroyImmediate, so the instance is read after
  // this step.
  Step();
  EXPECT_EQ(Qv_PostProcessManager::Instance(), nullptr);
}

// A strip of side n whose every colour is the identity's warmed: red up, blue down.
std::shared_ptr<engine::Texture2D> WarmStrip(int32_t n, const char* name) {
  std::shared_ptr<engine::Texture2D> strip = Qv_3DLUTUtil::MakeIdentityStrip(n);
  for (int32_t y = 0; y < strip->height(); ++y)
    for (int32_t x = 0; x < strip->width(); ++x) {
      const engine::Color c = strip->GetPixel(x, y);
      // Black gains 0.2 of red, mid grey goes from 0.5 to 0.6 red and 0.4 blue, and white keeps
      // its red at 1 while blue drops to 0.8. Green stays as it is, which gives callers a channel
      // to check for unwanted change.
      strip->SetPixel(x, y, engine::Color(std::min(1.0f, c.r * 0.8f + 0.2f), c.g, c.b * 0.8f, 1.0f));
    }
  // The name decides whether a control converts a strip again, so two strips with different
  // contents need different names when used on one control.
  strip->name(name);
  return strip;
}

TEST(PostProcessMaterial, ThePerSceneLookupsStrengthChoosesItsKeywordAndAStripIsConvertedOncePerName) {
  // The two keywords exclude each other: strength 0 sets neither, a strength between 0 and 1 sets
  // the blending one, and 1 sets the plain one, which needs no ratio.
  struct Case {
    float strength;
    bool plain;
    bool lerp;
  };
  for (const Case& c : {Case{0.0f, false, false}, Case{0.5f, false, true}, Case{1.0f, true, false}}) {
    SCOPED_TRACE(c.strength);
    Control control;
    control.constantSceneLUT2D = WarmStrip(16, "warm");
    control.constantSceneLUTLerpPercentage = c.strength;
    control.WriteMaterial();
    const engine::Material& m = control.CompositionMaterial();
    EXPECT_EQ(m.IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON"), c.plain);
    EXPECT_EQ(m.IsKeywordEnabled("_ConstScene3DLUTColorCorrectionWithLerpRatio_ON"), c.lerp);
    if (c.lerp) {
      EXPECT_FLOAT_EQ(m.GetFloat("_ConstScene3DLUTLerpRatio"), 0.5f);
    }
    if (c.strength > 0.0f) {
      // For a side of n the scale is (n - 1) / n and the offset 1 / (2n). With n = 16 a channel of
      // 0 lands on 1/32, the centre of the first cell, and a channel of 1 on 15/16 + 1/32 = 31/32,
      // the centre of the last. Without them the ends of the range would be read half a cell off.
      EXPECT_FLOAT_EQ(m.GetFloat("_ConstScene3DLUTScale"), 15.0f / 16.0f);
      EXPECT_FLOAT_EQ(m.GetFloat("_ConstScene3DLUTOffset"), 1.0f / 32.0f);
      EXPECT_TRUE(control.isPostProcessNeeded()) << "a converted lookup keeps post-processing on";
    } else {
      EXPECT_FALSE(control.isPostProcessNeeded());
    }
  }
  Control control;
  control.constantSceneLUT2D = WarmStrip(16, "warm");
  control.WriteMaterial();
  // The bare pointer serves as an identity to compare with and owns nothing; the control keeps the
  // volume alive.
  const engine::Texture3D* first = control.convertedConstScene3DLut().get();
  // This is a new texture object with the old name, so an unchanged volume shows that the name is
  // compared and not the texture's address.
  control.constantSceneLUT2D = WarmStrip(16, "warm");
  control.WriteMaterial();
  EXPECT_EQ(control.convertedConstScene3DLut().get(), first) << "the same name: not converted again";
  // Name and side both change, so the width of 8 shows that a new volume was built and that it
  // took the new strip's size.
  control.constantSceneLUT2D = WarmStrip(8, "warm2");
  control.WriteMaterial();
  ASSERT_TRUE(control.convertedConstScene3DLut());
  EXPECT_EQ(control.convertedConstScene3DLut()->width(), 8);
  // A strip of the wrong shape keeps the last volume; nothing converted at all is an error.
  Control fresh;
  // A strip is n * n wide and n high, so 256 would need a height of 16. This control has converted
  // nothing before and therefore has no earlier volume to fall back on.
  fresh.constantSceneLUT2D = std::make_shared<engine::Texture2D>(256, 15);
  engine::LogCapture capture;
  fresh.WriteMaterial();
  EXPECT_EQ(capture.Count(engine::LogType::Error, "const envi 3D Lut not created succesfully"), 1u);
  EXPECT_FALSE(fresh.CompositionMaterial().IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON"));
  // The capture keeps counting from its creation, so a count that stays at 1 after this second
  // write means the write logged nothing new.
  fresh.allowColorCorrection = false;
  fresh.WriteMaterial();
  EXPECT_EQ(capture.Count(engine::LogType::Error, "const envi 3D Lut"), 1u) << "switched off: no lookup is tried";
  // A device that cannot sample volumes tries no lookup either; the per-scene keyword keeps its state.
  Control poor;
  poor.constantSceneLUT2D = WarmStrip(16, "warm");
  poor.WriteMaterial();
  ASSERT_TRUE(poor.CompositionMaterial().IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON"));
  // The flag belongs to the whole process. It is cleared after the last fatal check and set again
  // before the next expectation, so a failing check cannot leave volumes switched off for the
  // tests that follow.
  engine::GraphicsDevice::SetSupports3DTextures(false);
  poor.constantSceneLUT2D = WarmStrip(8, "other");
  poor.WriteMaterial();
  engine::GraphicsDevice::SetSupports3DTextures(true);
  EXPECT_EQ(poor.convertedConstScene3DLut()->width(), 16) << "not converted on such a device";
  EXPECT_TRUE(poor.CompositionMaterial().IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON"));
}

TEST(PostProcessMaterial, TintAndBlurKeywordsFollowTheRunningEffects) {
  struct TintCase {
    const char* name;
    float strength;
    float brightness;
    engine::Color tint;
    bool on;
  };
  // The keyword needs a strength above 0 and also something to change: a brightness other than 1
  // or a tint other than white. The second row shows that a vignette by itself does not switch it
  // on.
  const TintCase tints[] = {
      {"no strength", 0.0f, 2.0f, {0.5f, 0.5f, 0.5f, 1.0f}, false},
      {"brightness 1 and white, with a vignette", 1.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, false},
      {"brighter", 1.0f, 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}, true},
      {"tinted", 1.0f, 1.0f, {1.0f, 0.5f, 1.0f, 1.0f}, true},
  };
  for (const TintCase& c : tints) {
    SCOPED_TRACE(c.name);
    Control control;
    Control::ColorTintBrightnessVignetteDataSet tint;
    tint.duration = 1.0f;
    tint.brightness = c.brightness;
    tint.normalizedBrightnessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    tint.effectStrength = engine::AnimationCurve::Constant(0.0f, 1.0f, c.strength);
    // A darkness of 50 arrives as 1 in the vector's w for all four cases, so the vignette's values
    // are written even when the tint's keyword stays off.
    tint.vignetteDarknessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 50.0f);
    tint.colorTintCurve = engine::Gradient::Constant(c.tint);
    tint.useVignetteCenter = false;
    control.CreateColorTintBrightnessVignette(tint, true);
    control.WriteMaterial();
    EXPECT_EQ(control.CompositionMaterial().IsKeywordEnabled("_ColorTintBrightnessVignette_ON"), c.on);
    EXPECT_FLOAT_EQ(control.CompositionMaterial().GetVector("_FastVignetteParams").w, 1.0f);
  }
  // The shock-wave variant by the number of busy slots.
  for (int count = 1; count <= 4; ++count) {
    SCOPED_TRACE(count);
    Control waves;
    for (int i = 0; i < count; ++i) {
      Control::ShockWaveDataSet wave = Wave(5.0f);
      wave.widthCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
      waves.CreateShockWaveUsingDirectNdcPos(wave, {0.0f, 0.0f});
    }
    waves.WriteMaterial();
    // Shader variants exist for one, two and four waves, so three waves take the variant for four
    // and leave its last entry empty.
    const char* expected = count >= 3 ? "_VertexShockWaveDistortion4" : count == 2 ? "_VertexShockWaveDistortion2" : "_VertexShockWaveDistortion";
    // The names are compared as strings because comparing two char pointers would compare
    // addresses. Checking all three also proves that no second variant is left on beside the
    // expected one.
    for (const char* k : {"_VertexShockWaveDistortion", "_VertexShockWaveDistortion2", "_VertexShockWaveDistortion4"})
      EXPECT_EQ(waves.CompositionMaterial().IsKeywordEnabled(k), std::string(k) == expected) << k;
    // The waves are still running here; the setting alone takes the keyword away, and it does so
    // at the next write.
    waves.toggleVertexShockWave = false;
    waves.WriteMaterial();
    EXPECT_FALSE(waves.CompositionMaterial().IsKeywordEnabled(expected)) << "switched off by the settings";
  }

  Control control;
  Control::RadialBlurDataSet blur;
  // A quality of 7 asks for the seven-tap variant, whose keyword has no number. The allowed
  // quality brings it down to four taps, so the plain name must stay off.
  blur.quality = 7;
  blur.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control.CreateRadialBlur(blur, {0, 0, 0});
  control.WriteMaterial();
  EXPECT_TRUE(control.CompositionMaterial().IsKeywordEnabled("_RadialBlur4")) << "capped at the allowed quality";
  EXPECT_FALSE(control.CompositionMaterial().IsKeywordEnabled("_RadialBlur"));
  control.Advance(2.0f);
  control.WriteMaterial();
  EXPECT_FALSE(control.isCompositionNeeded()) << "the blur ended: the picture is copied again";
}

TEST(PostProcessMaterial, TheCompositionPassLeavesPixelsUnderIdentityLookupsAndWarmsUnderAWarmOne) {
  // Registration comes before the first Blit with the composition material. Tests that read
  // keywords and vectors without drawing do not need it.
  QvTKPostProcessMaterialControl::RegisterCompositionShader();
  engine::PixelBuffer source(64, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x)
      source.Set(x, y, engine::Color32{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 8), static_cast<uint8_t>((x * y) % 256), 255});
  engine::RenderPipeline::PixelScope pixels;
  {
    Control control;
    control.constantSceneLUT2D = Qv_3DLUTUtil::MakeIdentityStrip(32);
    // The per-scene lookup runs at full strength with a side of 32 and the special one at half
    // strength with a side of 16, so one draw covers both the plain and the blending path. Mixing
    // a colour with its identity lookup gives the colour back at any ratio.
    control.Create3DLUTCall(Qv_3DLUTUtil::MakeIdentityStrip(16), engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f), 10.0f, false);
    control.Advance(0.1f);
    control.WriteMaterial();
    ASSERT_TRUE(control.CompositionMaterial().IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON"));
    ASSERT_TRUE(control.CompositionMaterial().IsKeywordEnabled("_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON"));
    engine::PixelBuffer out(64, 32);
    engine::Graphics::Blit(&source, out, &control.CompositionMaterial());
    // Holds the largest difference in any colour channel of any pixel. One step out of 255 is
    // allowed for rounding on the way through the two volumes.
    int worst = 0;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const engine::Color32 a = source.Get(x, y), b = out.Get(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    EXPECT_LE(worst, 1);
  }
  Control control;
  control.constantSceneLUT2D = WarmStrip(32, "warm");
  control.WriteMaterial();
  engine::PixelBuffer out(64, 32);
  engine::Graphics::Blit(&source, out, &control.CompositionMaterial());
  // The source pixel is red 80, green 80, blue 200. Warming gives red 0.8 * 80 + 0.2 * 255 = 115
  // and blue 0.8 * 200 = 160, with green left at 80, so both changes are far larger than a
  // rounding step.
  const engine::Color32 before = source.Get(20, 10), after = out.Get(20, 10);
  EXPECT_GT(after.r, before.r);
  EXPECT_LT(after.b, before.b);
  EXPECT_NEAR(after.g, before.g, 1);
}

TEST(PostProcessMaterial, TheRadialBlurAveragesEachPixelWithTheNearestTexelsOnItsLineToTheCentre) {
  QvTKPostProcessMaterialControl::RegisterCompositionShader();
  constexpr int32_t kW = 64, kH = 32;
  engine::PixelBuffer source(kW, kH);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      source.Set(x, y, engine::Color32{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 8), static_cast<uint8_t>((x * 7 + y * 13) % 256), 255});
  engine::RenderPipeline::PixelScope pixels;
  // Each quality's tap count; centres on and off the screen, and strengths that carry the last
  // taps past the picture's edge, where they read the edge's texels.
  struct Case {
    const char* keyword;
    int32_t taps;
    engine::Vector4 param;  // centre u, v, strength, aspect
  };
  const Case cases[] = {
      {"_RadialBlur2", 2, {0.5f, 0.5f, 1.0f, 2.0f}},  {"_RadialBlur3", 3, {0.25f, 0.75f, 2.0f, 2.0f}},
      {"_RadialBlur4", 4, {0.9f, 0.1f, 3.0f, 2.0f}},  {"_RadialBlur", 7, {0.5f, 0.5f, 1.0f, 2.0f}},
      {"_RadialBlur", 7, {1.6f, -0.4f, 9.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " centre " + std::to_string(c.param.x) + "," + std::to_string(c.param.y));
    Control control;
    engine::Material& m = control.CompositionMaterial();
    // Keyword and vector are set on the material directly, with no running blur and no
    // WriteMaterial, so each case gets exactly the centre and strength it lists, including ones
    // far off the screen.
    m.EnableKeyword(c.keyword);
    m.SetVector("_RadialBlurParam", c.param);
    engine::PixelBuffer out(kW, kH);
    engine::Graphics::Blit(&source, out, &m);
    int worst = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        // The half texel puts the starting point at the pixel's centre. Measured from its corner,
        // short steps towards the upper left would fall into the neighbouring texel.
        const float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
        const engine::Color32 own = source.Get(x, y);
        // The pixel itself is the first tap, which is why the loop starts at 1 and the sum is
        // divided by the full tap count.
        double sum[3] = {static_cast<double>(own.r), static_cast<double>(own.g), static_cast<double>(own.b)};
        for (int32_t i = 1; i < c.taps; ++i) {
          // The last tap lies strength * 0.1 of the way to the centre, and the others are spaced
          // evenly before it. With strength 1 and seven taps the shares run from 1/60 to 6/60;
          // with strength 9 the last one reaches 0.9 of the way.
          const float share = c.param.z * 0.1f / static_cast<float>(c.taps - 1) * static_cast<float>(i);
          // For the centre (1.6, -0.4) at strength 9, the last tap of the top right pixel falls at
          // column 98 and row -11 before clamping, and so reads column 63 and row 0. Columns and
          // rows are clamped separately.
          const int32_t tx = std::clamp(static_cast<int32_t>((u + (c.param.x - u) * share) * kW), 0, kW - 1);
          const int32_t ty = std::clamp(static_cast<int32_t>((v + (c.param.y - v) * share) * kH), 0, kH - 1);
          const engine::Color32 t = source.Get(tx, ty);
          sum[0] += t.r;
          sum[1] += t.g;
          sum[2] += t.b;
        }
        const engine::Color32 got = out.Get(x, y);
        const int expected[3] = {static_cast<int>(std::lround(sum[0] / c.taps)), static_cast<int>(std::lround(sum[1] / c.taps)),
                                 static_cast<int>(std::lround(sum[2] / c.taps))};
        worst = std::max({worst, std::abs(got.r - expected[0]), std::abs(got.g - expected[1]), std::abs(got.b - expected[2])});
        // This check is fatal so that a wrong alpha stops at its first pixel and does not report
        // up to 2048 failures per case.
        ASSERT_EQ(got.a, 255) << x << "," << y << ": the alpha is the pixel's own";
      }
    EXPECT_LE(worst, 1);
  }
}

// The composition's wide form (two pixels a step) must give the plain form's bytes exactly, with
// every stage on or off, at sizes whose odd last column is left to the plain form, with colours
// pushed past white (the lookup's last cell) and with a shock wave (pixels read from elsewhere).
TEST_F(PostProcessTest, TheWideCompositionGivesThePlainFormsBytes) {
  // WideLanes returns a reference to the switch itself, so the test can turn it off and on. Past
  // this line it is known to have started as true.
  if (!engine::lanes::WideLanes()) GTEST_SKIP() << "this CPU has no wide lanes";
  QvTKPostProcessMaterialControl::RegisterCompositionShader();
  // The source's size matches none of the outputs, so both forms also have to sample at scaled
  // positions. Its alpha varies from 128 to 168, which brings the fourth channel into the
  // comparison.
  engine::RenderTexture* source = engine::RenderTexture::GetTemporary(41, 19);
  for (int32_t y = 0; y < 19; ++y)
    for (int32_t x = 0; x < 41; ++x)
      source->buffer().Set(x, y, engine::Color32{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(255 - y * 13),
                                                 static_cast<uint8_t>((x * 37 + y * 91) % 256), static_cast<uint8_t>(128 + x)});
  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = true;
  bloom->extractFromLDRBloomThreshold = 0.5f;
  bloom->extractFromLDRBloomIntensity = 1.0f;
  struct Case {
    const char* what;
    int32_t width, height;
    bool lookups, tint, sharpened, glow, wave;
    const char* blur;  // the radial blur's keyword, or none
  };
  // Widths 67, 33 and 49 leave one column over after the pairs, while 64 divides evenly and leaves
  // none. The wave has a row of its own, combined with lookups, tint and blur but not with glow.
  const Case cases[] = {
      {"every stage", 67, 23, true, true, true, true, false, "_RadialBlur"},
      {"blur and plain vignette, no lookup", 33, 8, false, true, false, false, false, "_RadialBlur3"},
      {"lookups and glow alone", 64, 9, true, false, false, true, false, nullptr},
      {"a shock wave under the lookups", 49, 17, true, true, false, false, true, "_RadialBlur2"},
  };
  engine::RenderPipeline::PixelScope pixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Control control;
    if (c.lookups) {
      control.constantSceneLUT2D = WarmStrip(16, "wide warm");
      control.Create3DLUTCall(Qv_3DLUTUtil::MakeIdentityStrip(16), engine::AnimationCurve::Constant(0.0f, 1.0f, 0.3f), 10.0f, false);
    }
    if (c.wave) {
      Control::ShockWaveDataSet wave = Wave(10.0f);
      wave.intensity = 0.3f;
      wave.size = 0.4f;
      wave.width = 0.3f;
      wave.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
      wave.radiusCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
      wave.widthCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
      control.CreateShockWaveUsingDirectNdcPos(wave, {0.1f, -0.2f});
    }
    control.Advance(0.1f);
    // The write comes before the values set by hand below. It derives keywords from running
    // effects, and neither a tint nor a blur is running here, so writing afterwards could undo
    // them.
    control.WriteMaterial();
    engine::Material& m = control.CompositionMaterial();
    // A size of zero stands for the plain quad, on which a wave moves nothing, so the wave would
    // go untested without this.
    if (c.wave) m.SetVector("_MxNPlaneSize", {30.0f, 20.0f, 0.0f, 0.0f});
    if (c.tint) {
      m.EnableKeyword("_ColorTintBrightnessVignette_ON");
      m.SetVector("_ColorTint", {1.0f, 0.9f, 0.7f, 1.0f});
      // The brightest red in the source is 240, and 240 * 1.6 = 384 lies well past white, so the
      // lookups after it are asked for colours beyond their last cell.
      m.SetFloat("_Brightness", 1.6f);
      m.SetVector("_FastVignetteParams", {0.45f, 0.55f, c.sharpened ? 0.35f : 0.0f, 1.5f});
    }
    if (c.blur) {
      m.EnableKeyword(c.blur);
      m.SetVector("_RadialBlurParam", {0.7f, 0.3f, 2.5f, 2.0f});
    }
    if (c.glow) {
      // The glow is drawn from the same source before the material refers to it by key. Its
      // targets must last through both draws below and are released after the second.
      bloom->RenderBloomRT(source);
      m.EnableKeyword("_ScreenBlendBloom");
      m.SetTexture("_BlurryGlowTex", QvBloomDepthRTRenderer::kGlowTextureKey);
    }
    engine::PixelBuffer plain(c.width, c.height), wide(c.width, c.height);
    // Both draws share material, source and size, so the switch is the one difference between
    // them. Nothing between the two assignments can leave the test, and the switch ends as it
    // began.
    engine::lanes::WideLanes() = false;
    engine::Graphics::Blit(&source->buffer(), plain, &m);
    engine::lanes::WideLanes() = true;
    engine::Graphics::Blit(&source->buffer(), wide, &m);
    if (c.glow) bloom->ReleaseAllBloomRelatedRT();
    // The colours are compared as whole 32-bit values, so all four channels count and no tolerance
    // applies. The counter is raised only for differing pixels, and its old value of 0 marks the
    // first of them, whose place is kept for the message.
    int32_t differing = 0, firstX = -1, firstY = -1;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x)
        if (std::bit_cast<uint32_t>(plain.Get(x, y)) != std::bit_cast<uint32_t>(wide.Get(x, y)) && differing++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    // The stages ran: the picture is not simply copied.
    EXPECT_NE(std::bit_cast<uint32_t>(plain.Get(c.width / 2, c.height / 2)), std::bit_cast<uint32_t>(source->buffer().Get(20, 9)));
  }
  // All cases read this one target, so it goes back after the loop.
  engine::RenderTexture::ReleaseTemporary(source);
}

TEST(PostProcessMaterial, AShockWaveDisplacesThePlaneOnlyOnItsRingAndTheQuadNeverMoves) {
  QvTKPostProcessMaterialControl::RegisterCompositionShader();
  // Red grows to the right, green downwards: where a pixel read from shows in both.
  engine::PixelBuffer source(64, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 64; ++x) source.Set(x, y, engine::Color32{static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 8), 90, 255});
  engine::RenderPipeline::PixelScope pixels;
  engine::PixelBuffer plain(64, 32);
  // The plain copy goes through the same Blit as the waved picture, so both share its sampling and
  // orientation, and a difference between them comes from the wave.
  engine::Graphics::Blit(&source, plain, QvGraphicsUtil::internalBlitCopyMat().get());

  Control control;
  Control::ShockWaveDataSet wave;
  wave.duration = 10.0f;
  wave.intensity = 0.2f;
  wave.size = 0.5f;
  wave.width = 0.25f;
  // All three curves stay at 1, so the vector read back below holds the data set's intensity, size
  // and width unchanged.
  wave.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  wave.radiusCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  wave.widthCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control.CreateShockWaveUsingDirectNdcPos(wave, {0.0f, 0.0f});
  control.WriteMaterial();
  engine::Material& m = control.CompositionMaterial();
  ASSERT_TRUE(control.isScreenMxNPlaneNeeded());
  const engine::Vector4 param = m.GetVector("_distortionParam0");
  EXPECT_FLOAT_EQ(param.x, 0.2f);
  EXPECT_FLOAT_EQ(param.y, 0.5f);
  EXPECT_FLOAT_EQ(param.z, 0.25f);
  const float aspect = param.w;
  // The aspect is a divisor in the ring's position below, so a zero has to stop the test here.
  ASSERT_GT(aspect, 0.0f);

  // The wave moves the vertices of a subdivided plane, and a size above zero selects that plane.
  // The last part of the test sets it to zero to get the quad back.
  m.SetVector("_MxNPlaneSize", {80.0f, 45.0f, 0.0f, 0.0f});
  engine::PixelBuffer waved(64, 32);
  engine::Graphics::Blit(&source, waved, &m);
  // On the ring right of the centre the picture is pushed outward: the pixel shows what lay
  // nearer the centre, so less red; the row through the centre keeps its green.
  const int32_t ringX = static_cast<int32_t>((0.5f / aspect * 0.5f + 0.5f) * 64.0f);
  const engine::Color32 onRing = waved.Get(ringX, 16), plainOnRing = plain.Get(ringX, 16);
  // Red grows by 4 per column, so the margin of 8 demands a shift of more than two columns. Green
  // grows by 8 per row, so the next line allows a shift of one row at most.
  EXPECT_LT(onRing.r + 8, plainOnRing.r) << "pushed outward by about a tenth of the screen";
  EXPECT_NEAR(onRing.g, plainOnRing.g, 8);
  // Well inside and well outside the ring nothing moves.
  for (const auto& [x, y] : {std::pair{32, 16}, std::pair{1, 1}, std::pair{62, 30}}) {
    const engine::Color32 a = waved.Get(x, y), b = plain.Get(x, y);
    EXPECT_EQ(a.r, b.r) << x << "," << y;
    EXPECT_EQ(a.g, b.g) << x << "," << y;
  }
  // Drawn on the plain quad, or with the waves switched off, the picture is the plain copy.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    if (pass == 0) {
      m.SetVector("_MxNPlaneSize", {0.0f, 0.0f, 0.0f, 0.0f});
    } else {
      // The plane's size is restored first, so that in this pass the setting alone accounts for
      // the missing wave.
      m.SetVector("_MxNPlaneSize", {80.0f, 45.0f, 0.0f, 0.0f});
      control.toggleVertexShockWave = false;
      control.WriteMaterial();
    }
    engine::PixelBuffer out(64, 32);
    engine::Graphics::Blit(&source, out, &m);
    EXPECT_EQ(out.Get(ringX, 16).r, plainOnRing.r);
  }
}

TEST(PostProcessMaterial, BusyWavesAreUploadedPackedAndTheEntriesPastThemEmptied) {
  Control control;
  for (int i = 0; i < 4; ++i) {
    Control::ShockWaveDataSet wave;
    // The second wave is the short one, so its end leaves a gap in the middle. Intensities 1 to 4
    // and positions 0 to 0.3 tell the waves apart once they have moved.
    wave.duration = i == 1 ? 0.5f : 10.0f;
    wave.intensity = 1.0f + static_cast<float>(i);
    wave.width = 1.0f;
    wave.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    wave.widthCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    control.CreateShockWaveUsingDirectNdcPos(wave, {0.1f * static_cast<float>(i), 0.0f});
  }
  control.WriteMaterial();
  // The reference is kept across the second write: the control writes into the same material, so
  // the later reads see the new values.
  const engine::Material& m = control.CompositionMaterial();
  EXPECT_FLOAT_EQ(m.GetVector("_distortionParam3").x, 4.0f);
  control.Advance(1.0f);
  control.WriteMaterial();
  ASSERT_EQ(control.ShockWaves().size(), 3u);
  EXPECT_TRUE(m.IsKeywordEnabled("_VertexShockWaveDistortion4"));
  // With the second wave gone, the third and fourth move down one entry. Three waves still use the
  // variant for four, so the last entry must be emptied; if it kept intensity 4 at 0.3, the fourth
  // wave would be drawn twice.
  const float expected[] = {1.0f, 3.0f, 4.0f, 0.0f};
  const float at[] = {0.0f, 0.2f, 0.3f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(m.GetVector("_distortionParam" + std::to_string(i)).x, expected[i]);
    EXPECT_FLOAT_EQ(m.GetVector("_ExplosionPosition" + std::to_string(i)).x, at[i]);
  }
}

// The content's lookup strips, read as the client reads them.
std::shared_ptr<const engine::Texture2D> ShippedStrip(const std::string& id) {
  std::ifstream in(std::string(CLIENT_SOURCE_DIR) + "/content/builtin/graphics/" + id + ".png", std::ios::binary);
  // The file is opened as binary and copied byte by byte, so the picture's data arrives unaltered.
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto asset = std::dynamic_pointer_cast<engine::TextureAsset>(engine::Asset::Decode(engine::AssetKind::Texture, id, body, error));
  // A failed decode and an asset of another kind both end as null through the cast. The check is
  // not fatal because a fatal one cannot be used in a function that returns a value; callers stop
  // on the null strip instead.
  EXPECT_NE(asset, nullptr) << id << ": " << error;
  return asset ? asset->texture() : nullptr;
}

TEST(PostProcessMaterial, TheShippedIdentityStripChangesNoColourAndTheLobbysGradeWarms) {
  const auto identity = ShippedStrip("lut_Identity32");
  const auto warm = ShippedStrip("lut_LobbyWarm");
  ASSERT_TRUE(identity && warm);
  for (const auto& strip : {identity, warm}) {
    // A side of 32 makes a strip 32 * 32 = 1024 wide.
    EXPECT_EQ(strip->width(), 1024);
    EXPECT_TRUE(Qv_3DLUTUtil::ValidDimensions(strip.get()));
  }
  std::shared_ptr<engine::Texture3D> identityVolume, warmVolume;
  Qv_3DLUTUtil::Convert(identity.get(), identityVolume, nullptr, 1.0f);
  Qv_3DLUTUtil::Convert(warm.get(), warmVolume, nullptr, 1.0f);
  ASSERT_TRUE(identityVolume && warmVolume);
  int worst = 0;
  // Steps of 5, 7 and 11 sample 52 * 37 * 24 = 46176 colours, where the full cube has over 16
  // million. The volume's cells lie about 8.2 apart on this scale, so most samples fall between
  // them and test the interpolation as well.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 7)
      for (int b = 0; b < 256; b += 11) {
        const engine::Color32 in{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
        const engine::Color32 out = engine::Color32::From(Qv_3DLUTUtil::Lookup(*identityVolume, in.ToColor()));
        worst = std::max({worst, std::abs(out.r - r), std::abs(out.g - g), std::abs(out.b - b)});
      }
  EXPECT_LE(worst, 1);
  // An even grey separates the channels: any order among them in the result comes from the grade.
  const engine::Color grey = Qv_3DLUTUtil::Lookup(*warmVolume, engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_GT(grey.r, grey.g);
  EXPECT_GT(grey.g, grey.b);
}

// The manager's own effect calls reach its material control: a blur through it replaces the
// running one, a shock wave takes a slot, and the main texture's scale goes to the framework.
TEST_F(PostProcessTest, TheManagersEffectCallsReachItsMaterialControl) {
  engine::GameObject* go = engine::GameObject::Create("Eye");
  go->AddComponent<engine::Camera>();
  auto* framework = go->AddComponent<QvGeneralPostProcessFramework>();
  auto* control = go->AddComponent<Control>();
  // The manager is added last, when the camera, framework and control it works with are already on
  // the object.
  auto* manager = go->AddComponent<Qv_PostProcessManager>();
  Control::RadialBlurDataSet blur;
  blur.duration = 1.0f;
  // The manager takes the position first and the data second, the reverse of the control's own
  // call.
  manager->CreateRadialBlur({1, 2, 3}, blur);
  control->Advance(0.5f);
  manager->CreateRadialBlur({4, 5, 6}, blur);
  ASSERT_TRUE(control->RadialBlurRunning());
  EXPECT_FLOAT_EQ(control->RadialBlurRunning()->at.x, 4.0f);
  manager->CreateScreenSpaceVertexShockWave({0, 0, 5}, Wave(1.0f));
  EXPECT_EQ(control->ShockWaves().size(), 1u);
  manager->SetMainRTResolutionIfPostProcess(0.75f);
  EXPECT_FLOAT_EQ(framework->mainRTScale, 0.75f);
  EXPECT_FALSE(Qv_PostProcessManager::banListToStopFramebufferWrapMSAA_iOS());
}

// The blur's place in the main target follows the dynamic resolution's update of the camera's
// frame at once, not the material's next write: the control listens from its start, and a
// control that went stops listening.
TEST_F(PostProcessTest, TheRadialBlurFollowsEachUpdateOfTheDynamicResolution) {
  // The resolution manager sits on an object of its own, so it outlives the camera destroyed below
  // and its list of listeners can still be examined.
  auto* dynamic = engine::GameObject::Create("Resolution")->AddComponent<QvDynamicResolutionManager>();
  engine::GameObject* go = engine::GameObject::Create("Eye");
  go->AddComponent<engine::Camera>();
  go->AddComponent<QvGeneralPostProcessFramework>();
  auto* control = go->AddComponent<Control>();
  auto* manager = go->AddComponent<Qv_PostProcessManager>();
  // The frame gives the control its start, in which it subscribes.
  Step();
  ASSERT_TRUE(control->isSubscribedToDynamicResolution());
  Control::RadialBlurDataSet blur;
  blur.duration = 100.0f;
  blur.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  manager->CreateRadialBlur({0, 0, 5}, blur);

  QvDynamicResolutionManager::FrameInputs in;
  // A frame time of 0.1 s is six times the 1/60 s that 60 frames a second allow, so repeated
  // updates bring the scale down.
  in.deltaTime = 0.1f;
  in.force60Fps = true;
  in.mainRTHeight = 1440;
  for (int i = 0; i < 10; ++i) dynamic->KickUpdateValue(in);
  // The scale must really have dropped. At a scale of 1 the centre is 0.5 with or without
  // following, and the checks below would prove nothing.
  ASSERT_LT(dynamic->XScale(), 1.0f);
  // Neither a frame nor a WriteMaterial has run since the updates, so this value can have come
  // only from the control's listener. At a scale of 0.8, for example, the centre would lie at 0.4.
  const engine::Vector4 param = control->CompositionMaterial().GetVector("_RadialBlurParam");
  EXPECT_FLOAT_EQ(param.x, 0.5f * dynamic->XScale()) << "the screen's centre in the part drawn into";
  EXPECT_FLOAT_EQ(param.y, 0.5f * dynamic->YScale());

  engine::Object::DestroyImmediate(go);
  EXPECT_FALSE(dynamic->afterUpdateScaleValue.HasSubscribers());
  // Another update after the control is gone must pass without calling into the destroyed object.
  dynamic->KickUpdateValue(in);
}

// The lobby's 3D scene and the battle result scene as the content network serves them: the 3D
// camera carries the material control beside its framework, which composes with it, and the
// scene's post-process manager reaches it; the camera gone, the manager names none.
TEST_F(PostProcessTest, TheShippedScenesCameraCarriesTheMaterialControlItsManagerReaches) {
  const struct {
    const char* bundle;
    const char* scene;
  } cases[] = {{"scenes_lobby", "TarnwickA_001 v7"}, {"scenes_battle", "BattleResultNew"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string path =
        std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" + AssetBundles::Utility::GetPlatformName() + "/" + c.bundle;
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile(c.bundle, path, 0, error);
    ASSERT_NE(bundle, nullptr) << error;
    auto scene = bundle->LoadAsset<engine::SceneAsset>(c.scene);
    ASSERT_NE(scene, nullptr);
    // Build creates the scene's objects, and the step after it lets them start before they are
    // searched.
    scene->Build();
    Step();
    const auto frameworks = engine::GameObject::FindObjectsOfType<QvGeneralPostProcessFramework>();
    ASSERT_EQ(frameworks.size(), 1u);
    QvGeneralPostProcessFramework* framework = frameworks.front();
    auto* control = framework->gameObject()->GetComponent<Control>();
    ASSERT_NE(control, nullptr) << "on the camera's object";
    EXPECT_EQ(framework->PostProcessMaterialScript(), control);
    Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->postprocessMaterialScript.Get(), control);
    // The control goes while its camera, framework and manager stay. Both references to it must
    // read as null at once, and the step below runs a frame without it.
    engine::Object::DestroyImmediate(control);
    EXPECT_EQ(manager->postprocessMaterialScript.Get(), nullptr);
    EXPECT_EQ(framework->PostProcessMaterialScript(), nullptr);
    Step();
    // The whole tree under the camera's root goes before the next case. A framework left over from
    // the first scene would break the next search, which expects exactly one.
    engine::Object::DestroyImmediate(framework->transform()->root()->gameObject());
  }
}

// The result scene's post-process manager reaches the runner of the effect callers' scene-wide
// runs, which the scene places beside it.
TEST_F(PostProcessTest, TheResultScenePlacesTheRunnerOfTheCallersRuns) {
  const std::string path = std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" +
                           AssetBundles::Utility::GetPlatformName() + "/scenes_battle";
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromFile("scenes_battle", path, 0, error);
  ASSERT_NE(bundle, nullptr) << error;
  auto scene = bundle->LoadAsset<engine::SceneAsset>("BattleResultNew");
  ASSERT_NE(scene, nullptr);
  scene->Build();
  Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance();
  ASSERT_NE(manager, nullptr);
  QvMiscParticleTriggerEffectManager* runner = manager->miscParticleTriggerEffectManager.Get();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->gameObject(), manager->gameObject());
  runner->CreateTimeScaleCoroutine(0.5f, 0.0f, 1.0f, false);
  // The run is marked as running as soon as it is created, with no frame stepped in between.
  EXPECT_TRUE(runner->isTimeScaleCoroutineRunning);
}

}  // namespace
