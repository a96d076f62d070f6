/*
 * Steps the pause blur frame by frame on a 64 by 36 screen, with a red main camera that carries
 * the component and a blue camera at a lower depth. The tests call the public switch between
 * frames, then read the state, the newest texture, the last draw colour and the counts kept by the
 * two event handlers. The phases advance as frames are drawn, so the exact number of Frame calls
 * between two checks matters.
 */
#include "graphics/blur/QvCameraPauseCacheBlur.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"

namespace {

class CacheBlurTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Screen::SetResolution(64, 36);
    early = engine::GameObject::Create("Early")->AddComponent<engine::Camera>();
    // The lower depth makes this one of the cameras the blur switches off during a pause.
    early->depth(-1);
    early->clearFlags(engine::CameraClearFlags::SolidColor);
    early->backgroundColor(engine::Color(0, 0, 1, 1));
    cam = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
    cam->clearFlags(engine::CameraClearFlags::SolidColor);
    cam->backgroundColor(engine::Color(1, 0, 0, 1));
    // A mask that is neither 0, the frozen value, nor -1, the component's initial one, so finding
    // 7 again proves the camera's own mask was put back.
    cam->cullingMask(7);
    blur = cam->gameObject()->AddComponent<QvCameraPauseCacheBlur>();
    // Two iterations give tint ratios of 1/2 and 2/2, which keeps the expected colours easy to
    // work out.
    blur->totalBlurFrameNum = 2;
    blur->fadeOutDuration = 0.0f;
    blur->shouldLogDebugMessage = true;
    blur->OnBlurringFullyFinalized.Add([this] { ++finalized; });
    blur->OnRestoreFullyFinished.Add([this] { ++restored; });
    Frame();
  }
  void TearDown() override {
    engine::Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  void Frame() {
    // Asked before every step, because the checks read pixels back from the cache and the screen.
    engine::RenderPipeline::RequestPixels();
    Step();
  }
  engine::Camera* early = nullptr;
  engine::Camera* cam = nullptr;
  QvCameraPauseCacheBlur* blur = nullptr;
  int finalized = 0, restored = 0;
};

// The frozen frame's cache has the depth asked for; left to itself, the depth of the camera's
// own target, or a full depth and stencil for a camera that draws to the screen.
TEST_F(CacheBlurTest, TheFirstFramesCacheTakesTheDepthTheCameraNeeds) {
  using D = QvCameraPauseCacheBlur::Depth;
  struct Case {
    const char* name;
    D depth;
    int32_t targetDepth;  // -1: the camera draws to the screen
    int32_t want;
  } cases[] = {
      {"auto, to the screen", D::Auto, -1, 24},
      {"auto, into a target with 16 bits", D::Auto, 16, 16},
      {"auto, into a target without depth", D::Auto, 0, 0},
      {"no depth", D::NoDepth, -1, 0},
      {"depth only", D::DepthOnly, -1, 16},
      {"depth and stencil", D::DepthAndStencil, 16, 24},
  };
  // The cases share one component, so each must get back to Disable before the next start; a start
  // in any other phase could be put off.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RenderTexture* target = c.targetDepth < 0 ? nullptr : engine::RenderTexture::GetTemporary(64, 36, c.targetDepth);
    cam->targetTexture(target);
    blur->cacheRenderingDepth = c.depth;
    blur->CallStartBlurNow();
    ASSERT_EQ(blur->state(), QvCameraPauseCacheBlur::State::FirstFrameCache);
    Frame();
    ASSERT_EQ(blur->state(), QvCameraPauseCacheBlur::State::BlurringBlit);
    ASSERT_TRUE(blur->newestTexture()) << "the first frame's cache (the newest of an even count)";
    EXPECT_EQ(blur->newestTexture()->depth(), c.want);
    // Asked while blurring, so it waits: two iterations, the finalizing drawing and the
    // zero-length fade still have to run. The limit of 20 frames turns a stuck phase into a failed
    // assertion instead of an endless loop.
    blur->CallStartRestore();
    for (int i = 0; i < 20 && blur->state() != QvCameraPauseCacheBlur::State::Disable; ++i) Frame();
    ASSERT_EQ(blur->state(), QvCameraPauseCacheBlur::State::Disable);
    // The camera lets go of the target before it returns to the temporary pool.
    cam->targetTexture(nullptr);
    if (target) engine::RenderTexture::ReleaseTemporary(target);
  }
}

// Two iterations tint by half and then fully; the third drawing finalizes. A restore asked while
// blurring waits for that end, then the scene comes back and the early camera is on again.
TEST_F(CacheBlurTest, TheCameraFreezesBlursAndRestoresInItsOrder) {
  using S = QvCameraPauseCacheBlur::State;
  blur->SetBlurCacheEnable(true);
  EXPECT_EQ(blur->state(), S::FirstFrameCache);
  Frame();
  EXPECT_EQ(blur->state(), S::BlurringBlit);
  EXPECT_EQ(cam->cullingMask(), 0) << "the scene is no longer drawn";
  EXPECT_FALSE(early->enabled()) << "the cameras below it pause too";
  ASSERT_TRUE(blur->newestTexture());
  EXPECT_EQ(blur->newestTexture()->buffer().Get(2, 2).r, 255) << "the kept frame";
  Frame();
  EXPECT_EQ(blur->blurFrameCounter(), 1);
  // Halfway to the final tint: 1 + (0.88 - 1) * 0.5 = 0.94.
  EXPECT_NEAR(blur->lastDrawColor().r, 1.0f + (0.88f - 1.0f) * 0.5f, 1e-4f);
  engine::LogCapture capture;
  blur->SetBlurCacheEnable(false);
  EXPECT_EQ(blur->state(), S::BlurringBlit) << "a restore while blurring waits";
  Frame();
  EXPECT_EQ(blur->blurFrameCounter(), 2);
  EXPECT_NEAR(blur->lastDrawColor().r, 0.88f, 1e-4f);
  // The tint is already at full strength here, but the event belongs to the drawing after the last
  // iteration.
  EXPECT_EQ(finalized, 0);
  // Full red under the tint is 255 * 0.88 = 224.4; the margin of 2 allows for rounding in the blur
  // and the draw.
  EXPECT_NEAR(engine::ScreenBuffer::Get().Get(10, 10).r, 224, 2) << "the blurred red, tinted";
  Frame();
  EXPECT_EQ(finalized, 1);
  EXPECT_EQ(blur->state(), S::FadingOut) << "the waiting restore ran at the end of that frame";
  EXPECT_EQ(cam->cullingMask(), 7);
  EXPECT_TRUE(early->enabled());
  Frame();
  EXPECT_EQ(restored, 1) << "a fade of no time ends at the first drawing";
  EXPECT_EQ(blur->state(), S::Disable);
  EXPECT_EQ(blur->newestTexture(), nullptr);
}

// A start during the fade-out waits for the fade to end, then freezes a new frame.
TEST_F(CacheBlurTest, AStartDuringTheFadeStartsOverOnceItEnds) {
  using S = QvCameraPauseCacheBlur::State;
  blur->fadeOutDuration = 0.05f;
  blur->SetBlurCacheEnable(true);
  // One frame fills the cache, two blur it and the fourth finalizes; with no restore waiting, the
  // blur then rests in BlurFinBlit.
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_EQ(blur->state(), S::BlurFinBlit);
  blur->SetBlurCacheEnable(false);
  ASSERT_EQ(blur->state(), S::FadingOut);
  blur->SetBlurCacheEnable(true);
  EXPECT_EQ(blur->state(), S::FadingOut);
  Frame();
  EXPECT_EQ(restored, 0) << "still fading";
  // Stops at the very frame the fade ends, since one more would carry the waiting start past
  // FirstFrameCache.
  for (int i = 0; i < 10 && restored == 0; ++i) Frame();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(blur->state(), S::FirstFrameCache) << "the waiting start";
}

}  // namespace
