#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvBloomDepthRTRenderer);

namespace {
float BloomClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float QvBloomDepthRTRenderer::ExtractFromLDRBloomThreshold() const {
  return 0.5f + (extractFromLDRBloomThreshold - 0.5f) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::ExtractFromLDRBloomIntensity() const {
  return 0.1f + (extractFromLDRBloomIntensity - 0.1f) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::FinalBloomIntensity() const {
  const float m = std::max(bloomIntensity, 2.0f);
  return m + (bloomIntensity - m) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::FinalBloomSoftness() const {
  const float m = std::max(bloomSoftness, 3.0f);
  return m + (bloomSoftness - m) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::FinalBloomIntensityMultiplierForVFX() const {
  return ultCamBloomIntensityMultiplierForVFX * (1.0f + (bloomIntensityMultiplierForVFX - 1.0f) * BloomClamp01(normalCamVFXAffectUsage));
}

float QvBloomDepthRTRenderer::FinalRealBloomIntensityOffset() const {
  return ultCamRealBloomIntensityOffset + realBloomIntensityOffset * BloomClamp01(normalCamVFXAffectUsage);
}

float QvBloomDepthRTRenderer::FinalRealBloomSoftnessOffset() const {
  return ultCamRealBloomSoftnessOffset + realBloomSoftnessOffset * BloomClamp01(normalCamVFXAffectUsage);
}

bool QvBloomDepthRTRenderer::shouldRenderLDR_Extraction_IgnoreQualitySetting() const {
  return sceneNeedExtractFromMainRTIntoBloomBuffer && ExtractFromLDRBloomIntensity() > 0.0f && ExtractFromLDRBloomThreshold() < 1.0f;
}

std::pair<int32_t, int32_t> QvBloomDepthRTRenderer::RawBloomBufferSize(int32_t screenWidth, int32_t screenHeight) const {
  const float aspectFix =
      screenHeight > 0 ? (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / 1.7777778f : 1.0f;
  const int32_t shift = std::clamp(rawBloomBufferDownScale, 0, 30);
  int32_t w = static_cast<int32_t>(rawBloomBufferScale * static_cast<float>(static_cast<int32_t>(aspectFix * 1280.0f))) >> shift;
  int32_t h = static_cast<int32_t>(rawBloomBufferScale * 720.0f) >> shift;
  // A side below one pixel is taken as four, as every bloom texture is.
  if (w < 1) w = 4;
  if (h < 1) h = 4;
  return {w, h};
}

QvBloomDepthRTRenderer::Pyramid QvBloomDepthRTRenderer::PyramidSizes(int32_t screenWidth, int32_t screenHeight) const {
  Pyramid p;
  const float aspectFix =
      screenHeight > 0 ? (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / 1.7777778f : 1.0f;
  const int32_t h0 = UE4BloomBlurPipelineStartHeight;
  p.first = {static_cast<int32_t>(std::ceil(aspectFix * static_cast<float>(h0) * 16.0f / 9.0f)), h0};
  // Four texture slots per direction: the offset ranges from -3 to 0.
  const int32_t levels = std::clamp(4 + UE4BloomFilterTreeHeightOffset, 1, 4);
  std::pair<int32_t, int32_t> size = p.first;
  for (int32_t i = 0; i < levels; ++i) {
    size = {static_cast<int32_t>(std::ceil(size.first / 2.0)), static_cast<int32_t>(std::ceil(size.second / 2.0))};
    p.down.push_back(size);
  }
  std::pair<int32_t, int32_t> up = p.down.back();
  for (int32_t n = levels - 2; n >= 0; --n) {
    up = {up.first * 2, up.second * 2};
    p.up.push_back(up);
  }
  return p;
}
