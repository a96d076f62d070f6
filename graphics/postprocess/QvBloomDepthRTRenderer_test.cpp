#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using Size = std::pair<int32_t, int32_t>;

class BloomRendererTest : public engine::testing::EngineFixture {
 protected:
  QvBloomDepthRTRenderer* Make() { return engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>(); }
};

TEST_F(BloomRendererTest, TheBufferAndPyramidFollowTheScreensShape) {
  QvBloomDepthRTRenderer* bloom = Make();
  EXPECT_EQ(bloom->RawBloomBufferSize(1920, 1080), Size(1280, 720));
  EXPECT_EQ(bloom->RawBloomBufferSize(2400, 1080), Size(1600, 720));
  QvBloomDepthRTRenderer::Pyramid p = bloom->PyramidSizes(1920, 1080);
  EXPECT_EQ(p.first, Size(160, 90));
  EXPECT_EQ(p.down, (std::vector<Size>{{80, 45}, {40, 23}, {20, 12}, {10, 6}}));
  EXPECT_EQ(p.up, (std::vector<Size>{{20, 12}, {40, 24}, {80, 48}}));
  EXPECT_EQ(bloom->PyramidSizes(2400, 1080).first, Size(200, 90));
  // One level: nothing goes back up.
  bloom->UE4BloomFilterTreeHeightOffset = -3;
  p = bloom->PyramidSizes(1920, 1080);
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
  EXPECT_EQ(bloom->FinalBloomIntensityMultiplierForVFX(), 2.0f);
  EXPECT_EQ(bloom->FinalRealBloomIntensityOffset(), 1.0f);
}

}  // namespace
