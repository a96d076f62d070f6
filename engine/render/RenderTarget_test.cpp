/*
 * Checks render textures, their pixel buffers and the render target calls against a small software
 * screen. Temporaries come from a shared pool, so tests release what they take, and some then ask
 * again to see whether the same texture returns. Filling by cameras and clears needs a frame with
 * requested pixels, so those checks call RequestPixels, then Step, and read the buffer during or
 * after the frame. Other tests work on a PixelBuffer directly and watch when it holds memory or
 * runs its source.
 */
#include "engine/render/RenderTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

namespace {

// Gives each test an 8 by 4 screen and a freshly reset temporary pool. The base fixture is set up
// first and torn down last, so the engine calls in between run inside its lifetime.
class RenderTargetTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(8, 4);
    RenderTexture::ResetPoolForTests();
  }
  void TearDown() override {
    // Goes back to the screen before the pool is reset, so the active target no longer names a
    // pooled texture.
    RenderTexture::active(nullptr);
    RenderTexture::ResetPoolForTests();
    EngineFixture::TearDown();
  }
};

// The table pairs what is asked with what is made. Depth 8 becomes 16 and depth 40 becomes 32,
// while 16 and 24 stay; 3 samples become 1, while 4 and 8 stay; the Default format becomes ARGB32.
TEST_F(RenderTargetTest, ATemporaryIsMadeAsAskedAndServesOnlyAnAskOfTheSameKind) {
  const struct {
    int32_t depth, samples;
    RenderTextureFormat format;
    int32_t depthMade, samplesMade;
    RenderTextureFormat formatMade;
  } cases[] = {{0, 1, RenderTextureFormat::Default, 0, 1, RenderTextureFormat::ARGB32},
               {16, 4, RenderTextureFormat::Default, 16, 4, RenderTextureFormat::ARGB32},
               {24, 4, RenderTextureFormat::RGB565, 24, 4, RenderTextureFormat::RGB565},
               {8, 3, RenderTextureFormat::ARGB32, 16, 1, RenderTextureFormat::ARGB32},
               {40, 8, RenderTextureFormat::ARGB32, 32, 8, RenderTextureFormat::ARGB32}};
  for (const auto& c : cases) {
    RenderTexture* t = RenderTexture::GetTemporary(32, 16, c.depth, c.format, RenderTextureReadWrite::Default, c.samples,
                                                   RenderTextureMemoryless::MSAA);
    EXPECT_EQ(t->width(), 32);
    EXPECT_EQ(t->depth(), c.depthMade) << c.depth;
    EXPECT_EQ(t->antiAliasing(), c.samplesMade) << c.samples;
    EXPECT_EQ(t->format(), c.formatMade);
    EXPECT_EQ(t->memorylessMode(), RenderTextureMemoryless::MSAA);
    RenderTexture::ReleaseTemporary(t);
  }
  // A released texture comes back only for the same description; a plain ask of the size gets
  // its own texture.
  RenderTexture* deep = RenderTexture::GetTemporary(32, 16, 24);
  // Named so that the later ask can show the name is wiped when the texture is handed out again.
  deep->name("deep");
  RenderTexture::ReleaseTemporary(deep);
  // Asks with no depth while the 24-bit texture lies free in the pool, so a match on size alone
  // would wrongly return it.
  RenderTexture* plain = RenderTexture::GetTemporary(32, 16);
  EXPECT_NE(plain, deep);
  EXPECT_EQ(plain->depth(), 0);
  RenderTexture* again = RenderTexture::GetTemporary(32, 16, 24);
  EXPECT_EQ(again, deep);
  EXPECT_EQ(again->name(), "") << "a texture handed out anew keeps no earlier name";
  RenderTexture::ReleaseTemporary(plain);
  RenderTexture::ReleaseTemporary(again);
  EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(RenderTargetTest, LoadActionsAndClearsActOnTheActiveTargetAndDiscardedColourReadsBlack) {
  const Color32 green = Color32::From(Color(0, 1, 0, 1));
  RenderTexture* t = RenderTexture::GetTemporary(4, 4);
  t->buffer().Fill(green);
  // Pixels are requested but no frame runs yet, so drawingPixels() must still be false after Set.
  RenderPipeline::RequestPixels();
  RenderTargetSetup keep;
  keep.color = RenderBuffer::ColorOf(t);
  keep.depth = RenderBuffer::DepthOf(t);
  keep.colorLoad = RenderBufferLoadAction::DontCare;
  RenderTarget::Set(keep);
  EXPECT_EQ(RenderTexture::active(), t);
  EXPECT_EQ(RenderTarget::activeColorBuffer(), RenderBuffer::ColorOf(t));
  EXPECT_EQ(RenderTarget::activeDepthBuffer(), RenderBuffer::DepthOf(t));
  EXPECT_EQ(RenderTarget::last().colorLoad, RenderBufferLoadAction::DontCare);
  EXPECT_FALSE(RenderPipeline::drawingPixels()) << "outside a frame nothing is filled";
  // Clears and loads fill pixels only while a frame with pixels renders: check through a camera's
  // callback.
  GameObject* camObject = GameObject::Create("Camera");
  Camera* camera = camObject->AddComponent<Camera>();
  // With no clear by the camera itself, the black read in the callback comes from the load action,
  // since the texture was filled green before.
  camera->clearFlags(CameraClearFlags::Nothing);
  Color32 afterClearLoad, afterGLClear;
  // The hook is called with the camera that rendered, so others are passed over. Pixels are copied
  // out between the two clears because the second overwrites the first: green turns to transparent
  // black, then to red.
  const int32_t hook = RenderPipeline::onPostRender().Add([&](Camera* c) {
    if (c != camera) return;
    RenderTargetSetup clear = keep;
    clear.colorLoad = RenderBufferLoadAction::Clear;
    RenderTarget::Set(clear);
    afterClearLoad = t->buffer().Get(1, 1);
    GL::Clear(true, true, Color(1, 0, 0, 1));
    afterGLClear = t->buffer().Get(1, 1);
    // Returns to the screen so that the rest of the frame does not go on with this texture as its
    // target.
    RenderTexture::active(nullptr);
  });
  RenderPipeline::RequestPixels();
  Step();
  // The callback holds references to locals of this test, so it must be gone before they are.
  RenderPipeline::onPostRender().Remove(hook);
  EXPECT_EQ(afterClearLoad, Color32{});
  EXPECT_EQ(afterGLClear, Color32::From(Color(1, 0, 0, 1)));
  // The pixel is still red from GL::Clear here, so reading black afterwards shows that the discard
  // itself wiped the colour.
  t->DiscardContents(true, true);
  EXPECT_EQ(t->buffer().Get(1, 1), Color32{});
  EXPECT_EQ(t->depthDiscards(), 1);
  // A camera given a texture's buffers draws into that texture; the screen's buffers mean no texture.
  RenderTarget::SetCameraTargetBuffers(*camera, RenderBuffer::ColorOf(t), RenderBuffer::DepthOf(t));
  EXPECT_EQ(camera->targetTexture(), t);
  RenderTarget::SetCameraTargetBuffers(*camera, RenderBuffer{}, RenderBuffer{nullptr, true});
  EXPECT_EQ(camera->targetTexture(), nullptr);
  GameObject::DestroyImmediate(camObject);
  RenderTexture::ReleaseTemporary(t);
}

// Follows held(), which tells whether a buffer has pixel memory, through fills, copies, single
// writes and release, and then through a pooled render texture across frames.
TEST_F(RenderTargetTest, APictureHoldsMemoryOnlyOnceWrittenAndAReleasedTemporaryHoldsNone) {
  const Color32 red{255, 0, 0, 255};
  // Each way of reading a picture that nothing wrote sees transparent black, held or not.
  PixelBuffer fresh(3, 2);
  EXPECT_FALSE(fresh.held());
  EXPECT_EQ(fresh.Get(1, 1), Color32{});
  fresh.Fill(Color32{});
  EXPECT_FALSE(fresh.held()) << "a clear to transparent black needs no memory";
  PixelBuffer copy(3, 2);
  copy.Fill(red);
  // The copy is red and held beforehand, so the result shows that an unheld source replaces old
  // contents instead of being skipped.
  ASSERT_TRUE(copy.CopyFrom(fresh, true));
  EXPECT_FALSE(copy.held()) << "a copy of a picture without memory gives its own back";
  EXPECT_EQ(copy.Get(2, 1), Color32{});
  // Handing out the whole vector needs real storage, so this read, unlike Get, leaves the buffer
  // held with 3 * 2 = 6 pixels.
  EXPECT_EQ(fresh.pixels(), std::vector<Color32>(6, Color32{}));
  EXPECT_TRUE(fresh.held());

  // Writes hold the pixels, and both copy directions keep them.
  PixelBuffer drawn(3, 2);
  drawn.Set(2, 0, red);
  EXPECT_TRUE(drawn.held());
  EXPECT_EQ(drawn.Get(2, 0), red);
  EXPECT_EQ(drawn.Get(0, 0), Color32{});
  PixelBuffer flipped(3, 2);
  ASSERT_TRUE(flipped.CopyFrom(drawn, true));
  // Flipping two rows sends row y to 1 - y, so the red pixel at (2, 0) lands at (2, 1) and its old
  // place is black.
  EXPECT_EQ(flipped.Get(2, 1), red);
  EXPECT_EQ(flipped.Get(2, 0), Color32{});
  drawn.Release();
  EXPECT_FALSE(drawn.held());
  EXPECT_EQ(drawn.Get(2, 0), Color32{}) << "a released picture is transparent black again";
  // Release drops the pixels but keeps the size.
  EXPECT_EQ(drawn.width(), 3);

  // The frames without pixels hand a temporary around, but nothing fills it.
  GameObject* camObject = GameObject::Create("Camera");
  Camera* camera = camObject->AddComponent<Camera>();
  camera->clearFlags(CameraClearFlags::SolidColor);
  camera->backgroundColor(Color(0, 0, 1, 1));
  RenderTexture* target = RenderTexture::GetTemporary(16, 8);
  camera->targetTexture(target);
  // No pixels were requested for this frame, so even a camera with a solid background leaves its
  // target without memory.
  Step();
  EXPECT_FALSE(target->buffer().held()) << "a frame without pixels fills nothing";
  RenderPipeline::RequestPixels();
  Step();
  ASSERT_TRUE(target->buffer().held());
  EXPECT_EQ(target->buffer().Get(5, 5), Color32::From(Color(0, 0, 1, 1)));
  // The camera lets go of the texture before the texture returns to the pool.
  camera->targetTexture(nullptr);
  GameObject::DestroyImmediate(camObject);
  // Given back, its memory goes with it; the next ask of its kind gets the same texture, clear.
  RenderTexture::ReleaseTemporary(target);
  EXPECT_FALSE(target->buffer().held());
  RenderTexture* again = RenderTexture::GetTemporary(16, 8);
  EXPECT_EQ(again, target);
  // This pixel was blue before the release, so black shows that no old picture leaks into the next
  // use.
  EXPECT_EQ(again->buffer().Get(5, 5), Color32{});
  RenderTexture::ReleaseTemporary(again);
}

TEST_F(RenderTargetTest, TheDeviceRendersToEveryColourFormatUnlessATestTakesOneAway) {
  EXPECT_TRUE(GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
  EXPECT_TRUE(GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat::ARGB32));
  GraphicsDevice::SetRenderTextureFormatSupport(RenderTextureFormat::RGB565, false);
  EXPECT_FALSE(GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
  // Runs the registered resets, among them RenderTarget::ResetForTests, which clears the format
  // overrides.
  ResetRegistry::ResetAll();
  EXPECT_TRUE(GraphicsDevice::SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
}

// A picture with a source is filled from it the first time any pixel is read or written, once;
// a write of every pixel, a release or a new size drops the source unread.
TEST_F(RenderTargetTest, APictureWithASourceFillsFromItAtItsFirstReadOrWriteOnly) {
  // Writes pixel i with red 10 + i, so in a 3 by 2 buffer the red value tells the index y * 3 + x,
  // from 10 to 15. The counter is mutable because Fill is const.
  struct CountingSource final : PixelSource {
    mutable int fills = 0;
    void Fill(Color32* out, size_t count) const override {
      ++fills;
      for (size_t i = 0; i < count; ++i) out[i] = Color32{static_cast<uint8_t>(10 + i), 0, 0, 255};
    }
  };
  const Color32 first{10, 0, 0, 255}, second{11, 0, 0, 255}, red{255, 0, 0, 255};
  // Each case touches a fresh buffer once, then names the expected number of fills and the pixels
  // at (0, 0) and (1, 0). A single write fills first, so its neighbour still reads 11. The
  // upside-down copy brings up the second row, indices 3 and 4, hence 13 and 14. Cases with 0
  // fills overwrite or drop everything, so the source is not needed.
  struct Case {
    const char* what;
    std::function<void(PixelBuffer&)> touch;
    int fills;
    Color32 at00, at10;
  } cases[] = {
      {"a read of one pixel", [](PixelBuffer& b) { (void)b.Get(1, 0); }, 1, first, second},
      {"a read of every pixel", [](PixelBuffer& b) { (void)b.pixels(); }, 1, first, second},
      {"a write of one pixel", [&](PixelBuffer& b) { b.Set(0, 0, red); }, 1, red, second},
      {"a copy from it", [](PixelBuffer& b) { PixelBuffer other(3, 2); ASSERT_TRUE(other.CopyFrom(b)); }, 1, first, second},
      {"a copy of itself upside down", [](PixelBuffer& b) { ASSERT_TRUE(b.CopyFrom(b, true)); }, 1, Color32{13, 0, 0, 255},
       Color32{14, 0, 0, 255}},
      {"a fill", [&](PixelBuffer& b) { b.Fill(red); }, 0, red, red},
      {"a clear", [](PixelBuffer& b) { b.Fill(Color32{}); }, 0, Color32{}, Color32{}},
      {"a release", [](PixelBuffer& b) { b.Release(); }, 0, Color32{}, Color32{}},
      {"a new size", [](PixelBuffer& b) { b.Resize(3, 2); }, 0, Color32{}, Color32{}},
  };
  for (const Case& c : cases) {
    PixelBuffer buffer(3, 2);
    // The test keeps its own share of the source, so the count can be read even after the buffer
    // has dropped it.
    auto source = std::make_shared<CountingSource>();
    buffer.FillWhenRead(source);
    EXPECT_FALSE(buffer.held()) << c.what;
    c.touch(buffer);
    EXPECT_EQ(buffer.Get(0, 0), c.at00) << c.what;
    EXPECT_EQ(buffer.Get(1, 0), c.at10) << c.what;
    // Checked after the two reads above, so a source that was filled again, or not really dropped,
    // would show here.
    EXPECT_EQ(source->fills, c.fills) << c.what;
  }
  // A copy of the buffer before its first read reads the same pixels.
  PixelBuffer original(3, 2);
  original.FillWhenRead(std::make_shared<CountingSource>());
  // Copied while the source is still unread. The copy is const and is read first, so filling must
  // work through a const buffer; (2, 1) is index 5, hence red 15 in both.
  const PixelBuffer copied = original;
  EXPECT_EQ(copied.Get(2, 1), (Color32{15, 0, 0, 255}));
  EXPECT_EQ(original.Get(2, 1), (Color32{15, 0, 0, 255}));
}

}  // namespace
