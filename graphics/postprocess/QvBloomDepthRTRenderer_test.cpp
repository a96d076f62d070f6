/*
 * Checks a bloom renderer from three sides: the sizes and blended values it computes, the pixels
 * it leaves on a small screen, and the temporary textures it takes and gives back. The arithmetic
 * tests call the component directly without running a frame. The picture test builds a camera with
 * the post-process framework, steps the engine and reads back one row of the screen. The texture
 * tests drive RenderBloomRT by hand with a main texture of their own, so they must also call
 * ReleaseAllBloomRelatedRT and return that texture themselves.
 */
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Size = std::pair<int32_t, int32_t>;

class BloomRendererTest : public engine::testing::EngineFixture {
 protected:
  // A new object on each call, so the values a test sets on one component do not reach the next.
  QvBloomDepthRTRenderer* Make() { return engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>(); }
};

TEST_F(BloomRendererTest, TheBufferAndPyramidFollowTheScreensShape) {
  QvBloomDepthRTRenderer* bloom = Make();
  // The height comes out as 720 and the width follows the screen's shape: 1920 / 1080 * 720 =
  // 1280, and 2400 / 1080 * 720 = 1600.
  EXPECT_EQ(bloom->RawBloomBufferSize(1920, 1080), Size(1280, 720));
  EXPECT_EQ(bloom->RawBloomBufferSize(2400, 1080), Size(1600, 720));
  QvBloomDepthRTRenderer::Pyramid p = bloom->PyramidSizes(1920, 1080);
  EXPECT_EQ(p.first, Size(160, 90));
  // Odd sides round up when halved: 45 becomes 23, and 23 becomes 12.
  EXPECT_EQ(p.down, (std::vector<Size>{{80, 45}, {40, 23}, {20, 12}, {10, 6}}));
  // The way up doubles the smallest level rather than reusing the sizes from the way down: 10x6
  // gives 20x12, 40x24, 80x48, so heights can differ from the level of the same width (24 against
  // 23).
  EXPECT_EQ(p.up, (std::vector<Size>{{20, 12}, {40, 24}, {80, 48}}));
  EXPECT_EQ(bloom->PyramidSizes(2400, 1080).first, Size(200, 90));
  // One level: nothing goes back up.
  bloom->UE4BloomFilterTreeHeightOffset = -3;
  p = bloom->PyramidSizes(1920, 1080);
  // An offset of -3 takes the four levels seen above down to one.
  EXPECT_EQ(p.down, (std::vector<Size>{{80, 45}}));
  EXPECT_TRUE(p.up.empty());
  // Halved and scaled raw buffers; a side that vanishes is taken as four.
  bloom->rawBloomBufferDownScale = 1;
  EXPECT_EQ(bloom->RawBloomBufferSize(1920, 1080), Size(640, 360));
  bloom->rawBloomBufferScale = 0.0f;
  EXPECT_EQ(bloom->RawBloomBufferSize(1920, 1080), Size(4, 4));
}

TEST_F(BloomRendererTest, TheSceneAndEffectValuesBlendInByTheirUsage) {
  QvBloomDepthRTRenderer* bloom = Make();
  bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = true;
  EXPECT_TRUE(bloom->shouldRenderLDR_Extraction_IgnoreQualitySetting());
  bloom->extractFromLDRBloomThreshold = 1.0f;
  EXPECT_FALSE(bloom->shouldRenderLDR_Extraction_IgnoreQualitySetting()) << "a threshold of 1 lets nothing through";
  bloom->perSceneBloomUsage = 0.0f;
  // With a usage of 0 the scene's own threshold of 1 has no weight, and the fallback of 0.5 comes
  // through.
  EXPECT_EQ(bloom->ExtractFromLDRBloomThreshold(), 0.5f);
  EXPECT_FLOAT_EQ(bloom->ExtractFromLDRBloomIntensity(), 0.1f);
  EXPECT_EQ(bloom->FinalBloomIntensity(), 2.0f) << "without the scene's values, at least 2";
  EXPECT_EQ(bloom->FinalBloomSoftness(), 3.0f);
  bloom->perSceneBloomUsage = 2.0f;  // the blend is clamped, the usage itself is not
  EXPECT_EQ(bloom->FinalPerSceneBloomUsage(), 2.0f);
  EXPECT_EQ(bloom->FinalBloomIntensity(), 1.5f);
  bloom->bloomIntensityMultiplierForVFX = 3.0f;
  bloom->realBloomIntensityOffset = 1.0f;
  bloom->ultCamRealBloomIntensityOffset = 0.5f;
  bloom->normalCamVFXAffectUsage = 0.5f;
  // Half usage of a multiplier of 3 lands halfway between a neutral 1 and 3.
  EXPECT_EQ(bloom->FinalBloomIntensityMultiplierForVFX(), 2.0f);
  EXPECT_EQ(bloom->FinalRealBloomIntensityOffset(), 1.0f);
}

// A white sprite on black, seen by a camera with the framework; the picture of one frame that is
// read, with the bloom's extraction wanted or not.
struct BloomPictureRow {
  std::vector<uint8_t> red;
  size_t temporariesLeft = 0;
  size_t bloomTemporariesLeft = 0;
};

// Renders the same scene twice, differing only in whether extraction is wanted, so the plain
// picture locates the sprite's edge and serves as the baseline for the glowing one.
TEST_F(BloomRendererTest, AWhiteSpriteOnBlackGainsAHaloOnlyWhenTheGlowIsWanted) {
  const auto picture = [&](bool extract) {
    engine::Screen::SetResolution(160, 90);
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->clearFlags(engine::CameraClearFlags::SolidColor);
    camera->backgroundColor(engine::Color(0, 0, 0, 1));
    auto* framework = eye->AddComponent<QvGeneralPostProcessFramework>();
    framework->mainRTHeight = 1080;
    framework->forceThisFramePostProcess = true;
    eye->AddComponent<QvTKPostProcessMaterialControl>();
    eye->AddComponent<Qv_PostProcessManager>();
    auto* bloom = eye->AddComponent<QvBloomDepthRTRenderer>();
    bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = extract;
    bloom->extractFromLDRBloomThreshold = 0.5f;
    bloom->extractFromLDRBloomIntensity = 1.0f;
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->position({0, 0, 10});
    auto* sprite = sun->AddComponent<engine::SpriteRenderer>();
    sprite->size({1.5f, 1.5f});
    Step();
    // The flag is raised again and the pixels are requested just before the second Step, so the
    // row that is read belongs to that frame and not to the one that set the scene up.
    framework->forceThisFramePostProcess = true;
    engine::RenderPipeline::RequestPixels();
    Step();
    BloomPictureRow row;
    const engine::PixelBuffer& screen = engine::ScreenBuffer::Get();
    // The middle row (y = 45 of 90) crosses the sprite, and since sprite and background are white
    // and black, red alone tells them apart.
    for (int32_t x = 0; x < screen.width(); ++x) row.red.push_back(screen.Get(x, screen.height() / 2).r);
    // Both counts are read while the components still exist; they belong to the eye, which is
    // destroyed below.
    row.temporariesLeft = framework->tempRTCount();
    row.bloomTemporariesLeft = bloom->tempRTCount();
    engine::Object::Destroy(eye);
    engine::Object::Destroy(sun);
    // Another frame runs after the destroys, before the second picture is set up: a sun or eye
    // left over from the first would show in it.
    Step();
    return row;
  };
  const BloomPictureRow plain = picture(false);
  const BloomPictureRow glowing = picture(true);
  ASSERT_EQ(plain.red.size(), 160u);
  EXPECT_EQ(plain.red[80], 255) << "the sprite is at the centre";
  // The first black pixel right of the sprite, and a few beyond it.
  size_t edge = 80;
  while (edge < plain.red.size() && plain.red[edge] > 0) ++edge;
  // Stops the test here if the sprite reaches too far right, as the loop below indexes up to edge
  // + 4 in both rows.
  ASSERT_LT(edge + 4, plain.red.size());
  for (size_t x : {edge, edge + 2, edge + 4}) {
    EXPECT_EQ(plain.red[x], 0) << x << ": no glow without the extraction";
    EXPECT_GT(glowing.red[x], 10) << x << ": the halo around the sprite";
  }
  EXPECT_EQ(glowing.red[0], 0) << "far from the sprite the picture stays black";
  EXPECT_GE(glowing.red[edge], glowing.red[edge + 4]) << "the halo fades outward";
  EXPECT_EQ(glowing.temporariesLeft, 0u) << "every texture of the frame is given back in it";
  EXPECT_EQ(glowing.bloomTemporariesLeft, 0u);
}

// Follows the count of temporaries through three states: nothing wanted, wanted without a main
// texture, and wanted with one.
TEST_F(BloomRendererTest, NothingWantedTakesNoTexture) {
  engine::Screen::SetResolution(160, 90);
  auto* bloom = Make();
  auto* main = engine::RenderTexture::GetTemporary(128, 72);
  bloom->RenderBloomRT(main);
  EXPECT_FALSE(bloom->final_isAnyBloomPartNeeded());
  EXPECT_EQ(bloom->tempRTCount(), 0u);
  EXPECT_EQ(bloom->glowTexture(), nullptr);
  // Wanted, but in a frame that took no main texture: skipped.
  bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = true;
  bloom->RenderBloomRT(nullptr);
  EXPECT_EQ(bloom->tempRTCount(), 0u);
  bloom->RenderBloomRT(main);
  EXPECT_NE(bloom->glowTexture(), nullptr);
  // Nine in total, all still held after RenderBloomRT returns; they go back only with the explicit
  // release below.
  EXPECT_EQ(bloom->tempRTCount(), 1u + 1u + 4u + 3u) << "raw buffer, first level, four down and three up";
  bloom->ReleaseAllBloomRelatedRT();
  EXPECT_EQ(bloom->tempRTCount(), 0u);
  engine::RenderTexture::ReleaseTemporary(main);
}

}  // namespace

namespace {

// The raw buffer as it is asked for: 16-bit colour where the device has it (32-bit when forced),
// 16-bit depth while the occluders' depth pass is allowed, its name, and its depth dropped once it
// is filled.
TEST_F(BloomRendererTest, TheRawBufferTakesItsFormatDepthAndNameAndDropsItsDepth) {
  engine::Screen::SetResolution(160, 90);
  auto* main = engine::RenderTexture::GetTemporary(128, 72);
  // One row per combination: the switches set on the component, whether the device offers RGB565,
  // and the format and depth expected from them. Either force switch alone is enough to get
  // ARGB32.
  struct Case {
    const char* what;
    bool forceAll, forceRaw, depthPass, rgb565;
    engine::RenderTextureFormat format;
    int32_t depth;
  } cases[] = {
      {"the usual", false, false, true, true, engine::RenderTextureFormat::RGB565, 16},
      {"no occluder depth", false, false, false, true, engine::RenderTextureFormat::RGB565, 0},
      {"no 16-bit colour", false, false, true, false, engine::RenderTextureFormat::ARGB32, 16},
      {"forced raw", false, true, true, true, engine::RenderTextureFormat::ARGB32, 16},
      {"forced all", true, false, true, true, engine::RenderTextureFormat::ARGB32, 16},
  };
  // Every row gets its own component, released and destroyed at once, so no buffer or switch
  // carries over to the next row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GraphicsDevice::SetRenderTextureFormatSupport(engine::RenderTextureFormat::RGB565, c.rgb565);
    auto* bloom = Make();
    bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = true;
    bloom->debugForceAllRTRGBA32 = c.forceAll;
    bloom->rawBloomRTForceRGBA32 = c.forceRaw;
    bloom->allowReRenderAllBloomOcculdersDepth = c.depthPass;
    bloom->RenderBloomRT(main);
    engine::RenderTexture* raw = bloom->RawBloomBuffer();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->format(), c.format);
    EXPECT_EQ(raw->depth(), c.depth);
    EXPECT_EQ(raw->name(), "rawBloomBufferRT");
    EXPECT_GE(raw->depthDiscards(), 1);
    bloom->ReleaseAllBloomRelatedRT();
    engine::Object::DestroyImmediate(bloom->gameObject());
  }
  // Format support is set on the device, not on the component, so it is put back for the tests
  // that run later.
  engine::GraphicsDevice::SetRenderTextureFormatSupport(engine::RenderTextureFormat::RGB565, true);
  engine::RenderTexture::ReleaseTemporary(main);
}

}  // namespace
