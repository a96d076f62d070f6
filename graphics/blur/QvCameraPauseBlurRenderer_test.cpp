/*
 * Checks the pause blur from the caller's side, and its shader passes byte by byte. The behaviour
 * tests build a two-camera rig, give start and fade-out commands through the static manager, then
 * step frames and read the renderer's state, counter, tint and events. The pass tests need no rig:
 * they blit small buffers with the blur material and compare them with worked numbers or a plain
 * reference loop. Asking the manager for the blurred texture makes the iterations still due, so
 * the place where a test asks also decides when pixels are blurred.
 */
#include "graphics/blur/QvCameraPauseBlurRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"

namespace {

using BlurState = QvCameraPauseBlurRenderer::State;

class PauseBlurTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Set after the base fixture is up. The aspect is 16:9, so the default half-megabyte budget
    // gives a 471 x 265 cache, larger than this screen; nothing in the size rule limits the cache
    // to the screen.
    engine::Screen::SetResolution(192, 108);
  }
};

// Without a renderer the start and fade-out calls return null instead of an event, so a caller
// that chains Add onto the result, as the tests below do, relies on a renderer being there.
TEST_F(PauseBlurTest, WithoutARendererTheCallsDoNothing) {
  EXPECT_EQ(QvCameraPauseBlurManager::StartPauseCameraAndBlur(10, 0.5f), nullptr);
  EXPECT_EQ(QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.25f), nullptr);
  QvCameraPauseBlurManager::SetExtraColorTint2(0.5f, 0.5f, 0.5f, 1.0f);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
  EXPECT_EQ(QvCameraPauseBlurManager::GetCurrentCameraBlurRT(), nullptr);
}

// For 0.5 MB at 1920 x 1080 the pixel budget is 125,000; divided by the aspect 1.778 it is 70,312,
// whose root 265.2 is cut to 265, and 1.778 x 265 = 471.1 is cut to 471. Doubling both screen
// sides keeps the aspect and therefore the result.
TEST_F(PauseBlurTest, TheCacheSizeComesFromTheBudgetNotTheScreen) {
  struct Case {
    float mb;
    int32_t sw, sh, w, h;
  } cases[] = {
      {0.5f, 1920, 1080, 471, 265}, {0.5f, 3840, 2160, 471, 265}, {8.0f, 1920, 1080, 1884, 1060}, {0.5f, 1024, 768, 408, 306},
      {0.0f, 1920, 1080, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the outputs are really written: a zero budget has to give 0 x 0,
    // not leave the values as they were.
    int32_t w = -1, h = -1;
    QvCameraPauseBlurRenderer::CalculateCacheSize(c.mb, c.sw, c.sh, w, h);
    EXPECT_EQ(w, c.w) << c.mb << " MB at " << c.sw << "x" << c.sh;
    EXPECT_EQ(h, c.h) << c.mb << " MB at " << c.sw << "x" << c.sh;
  }
}

// Both commands are given before a frame is stepped, so one replaces the other instead of both
// running in turn. The two cases swap the order to show that the order of calls decides, not the
// kind of command.
TEST_F(PauseBlurTest, WithinOneFrameTheLaterCallWins) {
  struct Case {
    bool startLast;
    bool blurring;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startLast ? "fade-out then start" : "start then fade-out");
    auto rig = graphics_testing::PauseBlurRig::Make();
    if (c.startLast) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.3f);
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f);
    if (!c.startLast) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.3f);
    // The command acts after the frame's updates; the blur is up once the frame is handed over.
    EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
    StepFrames(2);
    EXPECT_EQ(QvCameraPauseBlurManager::isBlurring(), c.blurring);
    EXPECT_EQ(rig.camera3D->enabled(), !c.blurring) << "the 3D camera stops while the blur is up";
    // Both camera objects go before the next case builds its rig, since the renderer is a single
    // instance and a leftover one would mix the two cases.
    engine::Object::DestroyImmediate(rig.camera3D->gameObject());
    engine::Object::DestroyImmediate(rig.blurCamera->gameObject());
  }
}

// With a black target tint the red value shows the progress directly: after one of two iterations
// it is 1 + (0 - 1) x 1/2 = 0.5, after two it is 0. The third drawing adds no iteration, so the
// counter stays at 2, and that is the drawing which reports the blur as finished.
TEST_F(PauseBlurTest, TwoFramesTintByHalvesAndFinishAtTheThirdDrawing) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  int finished = 0;
  engine::Event<>* done = QvCameraPauseBlurManager::StartPauseCameraAndBlur(2, 0.5f, engine::Color(0, 0, 0, 1));
  // The start call hands back the renderer's own event, not a copy, so a listener added after the
  // call still hears the end of this blur.
  ASSERT_EQ(done, &rig.renderer->OnBlurringFullyFinalized);
  done->Add([&] { ++finished; });
  const float expected[] = {0.5f, 0.0f, 0.0f};
  const int32_t counters[] = {1, 2, 2};
  for (int frame = 0; frame < 3; ++frame) {
    Step();
    EXPECT_EQ(rig.renderer->blurFrameCounter(), counters[frame]) << "drawing " << frame + 1;
    EXPECT_FLOAT_EQ(rig.renderer->lastDrawColor().r, expected[frame]) << "drawing " << frame + 1;
    EXPECT_EQ(finished, frame == 2 ? 1 : 0) << "drawing " << frame + 1;
  }
  EXPECT_EQ(rig.renderer->state(), BlurState::BlurFinBlit);
  EXPECT_NE(QvCameraPauseBlurManager::GetCurrentCameraBlurRT(), nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 1) << "only the newest cache texture lives across frames";
}

// The fade-out comes after three of ten iterations. The renderer doesn't drop the command or wait
// for the other seven: one more step has to raise the finished event, enable the 3D camera and
// begin the fade, in that order of states.
TEST_F(PauseBlurTest, AFadeOutDuringTheIterationsCutsTheBlurShortThenFades) {
  engine::LogCapture log;
  auto rig = graphics_testing::PauseBlurRig::Make();
  int finished = 0, restored = 0;
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(10, 0.5f)->Add([&] { ++finished; });
  StepFrames(3);
  ASSERT_EQ(rig.renderer->state(), BlurState::BlurringBlit);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.5f)->Add([&] { ++restored; });
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Still processing bluring"), 1u);
  EXPECT_EQ(finished, 1) << "the blur finished at the next drawing";
  EXPECT_EQ(rig.renderer->state(), BlurState::FadingOut) << "the fade began at the end of that frame";
  EXPECT_TRUE(rig.camera3D->enabled());
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring()) << "blurring lasts through the fade";
  // The half-second fade ends within its frames.
  for (int i = 0; i < 100 && restored == 0; ++i) Step();
  ASSERT_EQ(restored, 1);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring());
  EXPECT_EQ(QvCameraPauseBlurManager::GetCurrentCameraBlurRT(), nullptr);
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0) << "every temporary went back to the pool";
  // Checked again at the very end: the fade must not raise the finished event a second time.
  EXPECT_EQ(finished, 1);
}

// The fade is given a full second, yet the restored event has to arrive one step after the new
// start, so it is the start that ends the fade and not the clock. Two more steps then bring a
// fresh blur with the 3D camera off again.
TEST_F(PauseBlurTest, AStartDuringTheFadeEndsItAndFreezesAgain) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  int restored = 0;
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(2, 0.5f);
  StepFrames(4);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(1.0f)->Add([&] { ++restored; });
  StepFrames(2);
  ASSERT_EQ(rig.renderer->state(), BlurState::FadingOut);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(2, 0.5f);
  Step();
  EXPECT_EQ(restored, 1);
  StepFrames(2);
  EXPECT_EQ(rig.renderer->state(), BlurState::BlurringBlit);
  EXPECT_FALSE(rig.camera3D->enabled());
}

// With a duration of zero there is no fraction of the fade to compute; the single step must both
// raise the event and leave the state at Disable.
TEST_F(PauseBlurTest, AZeroFadeEndsAtTheFirstDrawing) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  int restored = 0;
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(1, 0.5f);
  StepFrames(3);
  ASSERT_EQ(rig.renderer->state(), BlurState::BlurFinBlit);
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.0f)->Add([&] { ++restored; });
  Step();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(rig.renderer->state(), BlurState::Disable);
}

// Turning 192 x 108 into 108 x 192 changes the aspect from 1.778 to 0.5625, so the cache goes from
// 471 x 265 to 264 x 471. A counter of 1 after one step shows that the old picture was thrown away
// and the iterations began anew.
TEST_F(PauseBlurTest, AResizeWhileBlurredFreezesAFreshFrameAtTheNewSize) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(2, 0.5f);
  StepFrames(4);
  ASSERT_EQ(rig.renderer->state(), BlurState::BlurFinBlit);
  const int32_t wideWidth = rig.renderer->cacheRTWidth();
  engine::Screen::SetResolution(108, 192);
  Step();
  EXPECT_EQ(rig.renderer->state(), BlurState::BlurringBlit);
  EXPECT_EQ(rig.renderer->blurFrameCounter(), 1);
  EXPECT_LT(rig.renderer->cacheRTWidth(), wideWidth);
  EXPECT_GT(rig.renderer->cacheRTHeight(), rig.renderer->cacheRTWidth());
  EXPECT_FALSE(rig.camera3D->enabled());
}

// Standard deviation of the picture's red channel.
double PauseBlurContrast(const engine::PixelBuffer& px) {
  // The variance is taken as the mean of the squares minus the square of the mean, which needs one
  // pass over the pixels. On a flat picture rounding can push that difference slightly below zero,
  // so it is held at zero before the root; an empty buffer gives 0 instead of a division by zero.
  double sum = 0.0, sq = 0.0;
  for (const engine::Color32& c : px.pixels()) {
    sum += c.r;
    sq += static_cast<double>(c.r) * c.r;
  }
  const double n = static_cast<double>(px.pixels().size());
  return n > 0 ? std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n))) : 0.0;
}

// A square on black, seen straight on by the rig's 3D camera: a picture with edges to blur.
engine::SpriteRenderer* SquareBeforeTheCamera(const graphics_testing::PauseBlurRig& rig) {
  rig.camera3D->backgroundColor(engine::Color(0, 0, 0, 1));
  rig.camera3D->orthographic(true);
  // The camera stands back along z from the square, which keeps its default place. The view is
  // orthographic, so the distance does not change the square's size on screen.
  rig.camera3D->transform()->position({0, 0, -10});
  auto* square = engine::GameObject::Create("Square")->AddComponent<engine::SpriteRenderer>();
  square->size({2.0f, 2.0f});
  return square;
}

// The 0.01 MB budget gives a cache of only 65 x 37 pixels, where a kernel three pixels wide takes
// visibly from the contrast each time. The texture is read at counters 1 to 4, once per iteration.
TEST_F(PauseBlurTest, TheFrozenPictureLosesContrastWithEveryIteration) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  SquareBeforeTheCamera(rig);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(4, 0.01f);
  Step();
  ASSERT_EQ(rig.renderer->state(), BlurState::BlurringBlit);
  // Larger than any deviation 8-bit values can have, so the first comparison passes.
  double last = 1e9;
  for (int i = 0; i < 4; ++i) {
    const engine::RenderTexture* rt = QvCameraPauseBlurManager::GetCurrentCameraBlurRT();
    ASSERT_NE(rt, nullptr);
    const double contrast = PauseBlurContrast(rt->buffer());
    EXPECT_GT(contrast, 0.0) << "iteration " << i + 1;
    EXPECT_LT(contrast, last) << "iteration " << i + 1;
    last = contrast;
    Step();
  }
}

// The weights 1, 2, 1 along each axis give 4/16 at the centre, 2/16 at the sides and 1/16 at the
// corners: 255 becomes 64, 32 and 16 after rounding. In the corner pixel the clamped taps add up
// to 3 on each axis, so 160 keeps 9/16, which is 90, and gives 3/16, which is 30, to each side
// neighbour.
TEST_F(PauseBlurTest, OneIterationSpreadsAPixelByTheOneTwoOneKernelWithClampedEdges) {
  QvCameraPauseBlurRenderer::RegisterBlurShader();
  engine::Material material("Blur");
  material.shaderName(QvCameraPauseBlurRenderer::kBlurShaderName);
  // The buffer is just wide enough for the two lit pixels not to reach each other's tested
  // neighbours, so each expected value comes from one source pixel.
  engine::PixelBuffer source(5, 4), target(5, 4);
  source.Set(2, 1, engine::Color32{255, 255, 255, 255});
  // A pixel at the edge counts its clamped neighbour twice over.
  source.Set(0, 3, engine::Color32{160, 0, 0, 255});
  {
    engine::RenderPipeline::PixelScope pixels;
    engine::Graphics::Blit(&source, target, &material, 0, true);
  }
  struct Case {
    int32_t x, y;
    uint8_t r;
  } cases[] = {{2, 1, 64}, {1, 1, 32}, {3, 1, 32}, {2, 0, 32}, {2, 2, 32}, {1, 0, 16}, {3, 2, 16}, {4, 1, 0},
               {0, 3, 90}, {1, 3, 30}, {0, 2, 30}, {4, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(target.Get(c.x, c.y).r, c.r) << c.x << "," << c.y;
}

// One iteration gives, channel by channel, the clamped 3 x 3 kernel's rounded sums over random
// pictures whose sizes put every pixel on an edge, a corner or a single row or column.
TEST_F(PauseBlurTest, OneIterationGivesTheClampedKernelsBytesAtEverySize) {
  QvCameraPauseBlurRenderer::RegisterBlurShader();
  engine::Material material("Blur");
  material.shaderName(QvCameraPauseBlurRenderer::kBlurShaderName);
  struct Case {
    int32_t w, h;
  } cases[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {2, 5}, {7, 5}, {33, 3}};
  for (const Case& c : cases) {
    engine::PixelBuffer source(c.w, c.h), target(c.w, c.h);
    // The size goes into the seed, so each case gets its own picture and still the same one on
    // every run. The generator relies on unsigned arithmetic wrapping around.
    uint32_t seed = 987654u + static_cast<uint32_t>(c.w * 31 + c.h);
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        source.Set(x, y, engine::Color32{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                         static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)});
      }
    {
      engine::RenderPipeline::PixelScope pixels;
      engine::Graphics::Blit(&source, target, &material, 0, true);
    }
    static constexpr int32_t kWeight[3] = {1, 2, 1};
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) {
        int32_t sum[4] = {0, 0, 0, 0};
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) {
            // In a picture one pixel wide all three horizontal taps land on the same column and
            // carry the full weight of 4, so a 1 x 1 picture must come back unchanged.
            const engine::Color32 p = source.Get(std::clamp(x + dx, 0, c.w - 1), std::clamp(y + dy, 0, c.h - 1));
            const int32_t wgt = kWeight[dx + 1] * kWeight[dy + 1];
            sum[0] += p.r * wgt;
            sum[1] += p.g * wgt;
            sum[2] += p.b * wgt;
            sum[3] += p.a * wgt;
          }
        // The weights add up to 16, and adding 8 before the division rounds to the nearest value
        // with halves going up. The largest sum, 255 x 16 + 8, still divides to 255, so the cast
        // cannot overflow.
        const engine::Color32 want{static_cast<uint8_t>((sum[0] + 8) / 16), static_cast<uint8_t>((sum[1] + 8) / 16),
                                   static_cast<uint8_t>((sum[2] + 8) / 16), static_cast<uint8_t>((sum[3] + 8) / 16)};
        ASSERT_EQ(target.Get(x, y), want) << c.w << "x" << c.h << " at " << x << "," << y;
      }
  }
}

// The tint pass gives the bytes of the per-pixel form (the source stretched over the target, each
// colour times the tint) for a source of the target's size, smaller, larger and of another
// aspect, with tints that darken, brighten past white and turn the alpha.
TEST_F(PauseBlurTest, TheTintPassGivesTheBytesOfThePerPixelForm) {
  QvCameraPauseBlurRenderer::RegisterBlurShader();
  engine::Material material("Blur");
  material.shaderName(QvCameraPauseBlurRenderer::kBlurShaderName);
  struct Case {
    int32_t sw, sh, tw, th;
    engine::Color tint;
  } cases[] = {{6, 5, 6, 5, {0.5f, 0.25f, 1.0f, 1.0f}},  {3, 2, 17, 11, {0.7f, 0.7f, 0.7f, 0.9f}},
               {19, 13, 7, 5, {1.6f, 0.0f, 0.33f, 0.5f}}, {1, 1, 4, 3, {0.9f, 0.8f, 0.7f, 0.6f}},
               {8, 2, 3, 9, {1.0f, 1.0f, 1.0f, 1.0f}}};
  for (const Case& c : cases) {
    engine::PixelBuffer source(c.sw, c.sh), fast(c.tw, c.th), perPixel(c.tw, c.th);
    uint32_t seed = 12345u;
    for (int32_t y = 0; y < c.sh; ++y)
      for (int32_t x = 0; x < c.sw; ++x) {
        seed = seed * 1664525u + 1013904223u;
        source.Set(x, y, engine::Color32{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                                         static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)});
      }
    // The tint must be on the material before the blit, because the pass reads it from there.
    material.SetColor(engine::Material::PropertyToID("_Color"), c.tint);
    {
      engine::RenderPipeline::PixelScope pixels;
      engine::Graphics::Blit(&source, fast, &material, 1, true);
    }
    const engine::Color tint = c.tint;
    // The reference takes the tint from the lambda's copy, so no material is passed. Its result is
    // left unclamped, as with the 1.6 tint; turning it into bytes is left to the helper that
    // writes the target.
    engine::Graphics::ForEachTargetPixel(engine::BlitPass{&source, &perPixel, nullptr, 1}, [tint](engine::Color s, float, float) {
      return engine::Color(s.r * tint.r, s.g * tint.g, s.b * tint.b, s.a * tint.a);
    });
    for (int32_t y = 0; y < c.th; ++y)
      for (int32_t x = 0; x < c.tw; ++x) {
        const engine::Color32 a = fast.Get(x, y), b = perPixel.Get(x, y);
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
            << c.sw << "x" << c.sh << " onto " << c.tw << "x" << c.th << " at " << x << "," << y;
      }
  }
}

// The start command has to outlive three frames in which the 3D camera gives no picture, and act
// on the first frame after the camera is back. Plain green is a good probe because the kernel
// leaves a uniform colour as it is: (255 x 16 + 8) / 16 is 255 again.
TEST_F(PauseBlurTest, AFreezeWaitingForTheCameraStillFreezesAPicture) {
  auto rig = graphics_testing::PauseBlurRig::Make();
  rig.camera3D->backgroundColor(engine::Color(0, 1, 0, 1));
  rig.camera3D->enabled(false);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(3, 0.5f);
  StepFrames(3);
  EXPECT_FALSE(QvCameraPauseBlurManager::isBlurring()) << "nothing to freeze while the camera is off";
  rig.camera3D->enabled(true);
  Step();
  ASSERT_TRUE(QvCameraPauseBlurManager::isBlurring());
  const engine::RenderTexture* rt = QvCameraPauseBlurManager::GetCurrentCameraBlurRT();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->buffer().Get(rt->width() / 2, rt->height() / 2), (engine::Color32{0, 255, 0, 255}))
      << "the frozen frame holds the camera's picture";
}

// Runs the same script twice, with and without a request for pixels before each step, and compares
// the state and counter frame by frame. Three iterations finish at the fourth step, so the
// fade-out at frame 6 meets a blur that is already held.
TEST_F(PauseBlurTest, FramesNobodyReadsTakeTheSameDecisionsWithoutPixels) {
  struct Trace {
    std::vector<int> states, counters;
  };
  const auto run = [&](bool readPixels) {
    auto rig = graphics_testing::PauseBlurRig::Make();
    Trace t;
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(3, 0.5f);
    for (int frame = 0; frame < 12; ++frame) {
      if (frame == 6) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.05f);
      if (readPixels) engine::RenderPipeline::RequestPixels();
      Step();
      t.states.push_back(static_cast<int>(rig.renderer->state()));
      t.counters.push_back(rig.renderer->blurFrameCounter());
    }
    // The rig has to be gone before the second run, so that its renderer is the single instance
    // there.
    engine::Object::DestroyImmediate(rig.camera3D->gameObject());
    engine::Object::DestroyImmediate(rig.blurCamera->gameObject());
    return t;
  };
  const Trace withPixels = run(true);
  // Both counts are taken between the runs, so the differences below belong to the run without a
  // reader alone; swapping the runs would spoil the check.
  const int64_t before = engine::Graphics::pixelBlitCount();
  const int64_t pixelFrames = engine::RenderPipeline::pixelFramesRendered();
  const Trace without = run(false);
  EXPECT_EQ(withPixels.states, without.states);
  EXPECT_EQ(withPixels.counters, without.counters);
  // Without a reader only the freeze drew a whole frame; the iterations filled their own pixels.
  EXPECT_LE(engine::RenderPipeline::pixelFramesRendered() - pixelFrames, 1);
  EXPECT_GT(engine::Graphics::pixelBlitCount(), before);
}

}  // namespace

// The iterations are made only when someone reads the blurred picture (a frame drawn with pixels,
// the texture asked for), each from the last one's picture: whoever reads, and whenever, sees the
// bytes of a blur that iterated in every frame, and frames nobody reads draw nothing.
TEST_F(PauseBlurTest, TheBlurredPictureIsTheSameWhenOnlySomeFramesAreRead) {
  enum class Reader { EveryFrameDrawn, TextureAtFrameThree, NobodyUntilTheEnd };
  struct Result {
    std::vector<engine::Color32> atThree, final;
    int64_t blitsWhileUnread = 0;
  };
  const auto run = [&](Reader reader) {
    auto rig = graphics_testing::PauseBlurRig::Make();
    engine::SpriteRenderer* square = SquareBeforeTheCamera(rig);
    square->color(engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    Result r;
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(6, 0.01f);
    // The step that freezes the frame stays outside the loop, so its own drawing is not counted
    // among the blits of unread frames. It also makes the counter 1, which puts it at 4 when frame
    // three is read.
    Step();
    EXPECT_EQ(rig.renderer->state(), BlurState::BlurringBlit);
    for (int frame = 1; frame <= 8; ++frame) {
      if (reader == Reader::EveryFrameDrawn) engine::RenderPipeline::RequestPixels();
      const int64_t blits = engine::Graphics::pixelBlitCount();
      Step();
      if (reader == Reader::NobodyUntilTheEnd) r.blitsWhileUnread += engine::Graphics::pixelBlitCount() - blits;
      if (frame == 3 && reader != Reader::NobodyUntilTheEnd) r.atThree = QvCameraPauseBlurManager::GetCurrentCameraBlurRT()->buffer().pixels();
    }
    EXPECT_EQ(rig.renderer->state(), BlurState::BlurFinBlit);
    EXPECT_EQ(rig.renderer->blurFrameCounter(), 6);
    // For the run that nobody read, this request makes all six iterations at once. The count of
    // temporaries after it shows that the catch-up gave its intermediate textures back.
    r.final = QvCameraPauseBlurManager::GetCurrentCameraBlurRT()->buffer().pixels();
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), 1) << "only the newest cache texture lives";
    engine::Object::DestroyImmediate(square->gameObject());
    engine::Object::DestroyImmediate(rig.camera3D->gameObject());
    engine::Object::DestroyImmediate(rig.blurCamera->gameObject());
    return r;
  };
  const Result every = run(Reader::EveryFrameDrawn);
  const Result atThree = run(Reader::TextureAtFrameThree);
  const Result nobody = run(Reader::NobodyUntilTheEnd);
  // Two empty pictures would compare as equal, so the checks below mean something only once this
  // one holds.
  ASSERT_FALSE(every.final.empty());
  EXPECT_NE(every.atThree, every.final) << "the picture blurs on after frame three";
  EXPECT_TRUE(every.atThree == atThree.atThree) << "read at frame three";
  EXPECT_TRUE(every.final == atThree.final) << "read at frame three and at the end";
  EXPECT_TRUE(every.final == nobody.final) << "read only at the end";
  EXPECT_EQ(nobody.blitsWhileUnread, 0) << "frames nobody read blurred nothing";
}
