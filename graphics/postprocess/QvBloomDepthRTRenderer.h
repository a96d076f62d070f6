#pragma once
// The glow of the 3D scene: its settings (what the graphics settings, the per-scene settings and
// the effects set), the values it blends from them and the sizes of its raw bloom buffer and blur
// pyramid. The passes that fill and blur the buffer are not drawn yet: the composition shows no
// glow.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

class QvBloomDepthRTRenderer : public CSingleton<QvBloomDepthRTRenderer> {
 public:
  bool allowBloomRender = true;
  bool allowRenderLDRExtraction = true;
  // The bloom's share in the final composition, and the pass of objects that draw into the
  // buffer themselves.
  bool allowRenderBloomFinalBlitApply = true;
  bool allowRenderContributeToBloomBufferObjects = true;
  bool sceneNeedExtractFromMainRTIntoBloomBuffer = false;
  bool forceCurrentSceneToAlwaysRenderLDRExtractionIfBloomIsAllowed = false;
  bool shouldCutinForceLDRExtractionIfBloomIsAllowed = false;
  float extractFromLDRBloomThreshold = 0.7f;
  float extractFromLDRBloomIntensity = 0.1f;
  int32_t UE4BloomFilterTreeHeightOffset = 0;
  float rawBloomBufferScale = 1.0f;
  int32_t rawBloomBufferDownScale = 0;
  float enviTintPerSceneBloomUsage = 1.0f;
  float perSceneBloomUsage = 1.0f;
  float bloomIntensity = 1.5f;
  float bloomSoftness = 2.0f;
  float bloomIntensityMultiplierForVFX = 1.0f;
  float realBloomIntensityOffset = 0.0f;
  float realBloomSoftnessOffset = 0.0f;
  float normalCamVFXAffectUsage = 1.0f;
  float ultCamBloomIntensityMultiplierForVFX = 1.0f;
  float ultCamRealBloomIntensityOffset = 0.0f;
  float ultCamRealBloomSoftnessOffset = 0.0f;
  int32_t UE4BloomBlurPipelineStartHeight = 90;

  // The blends: u = the per-scene usage (clamped to 0..1) takes the scene's values in, v = the
  // effects' usage takes the effects' values in.
  float FinalPerSceneBloomUsage() const { return enviTintPerSceneBloomUsage * perSceneBloomUsage; }
  float ExtractFromLDRBloomThreshold() const;
  float ExtractFromLDRBloomIntensity() const;
  float FinalBloomIntensity() const;
  float FinalBloomSoftness() const;
  float FinalBloomIntensityMultiplierForVFX() const;
  float FinalRealBloomIntensityOffset() const;
  float FinalRealBloomSoftnessOffset() const;
  // The scene asks for the bright parts of the main picture, and the blended values let some through.
  bool shouldRenderLDR_Extraction_IgnoreQualitySetting() const;

  // The raw bloom buffer for a screen: 1280 × 720 at 16:9, as wide as the screen's shape, scaled
  // and halved as set.
  std::pair<int32_t, int32_t> RawBloomBufferSize(int32_t screenWidth, int32_t screenHeight) const;
  // The pyramid for a screen: its first level, then the levels it halves down to (each side
  // rounded up), then the levels it doubles back up through (from the smallest's size).
  struct Pyramid {
    std::pair<int32_t, int32_t> first;
    std::vector<std::pair<int32_t, int32_t>> down;
    std::vector<std::pair<int32_t, int32_t>> up;
  };
  Pyramid PyramidSizes(int32_t screenWidth, int32_t screenHeight) const;

  static constexpr auto Fields() {
    using R = QvBloomDepthRTRenderer;
    return record::FieldList{CLIENT_FIELD(R, allowBloomRender), CLIENT_FIELD(R, allowRenderLDRExtraction),
                             CLIENT_FIELD(R, sceneNeedExtractFromMainRTIntoBloomBuffer),
                             CLIENT_FIELD(R, extractFromLDRBloomThreshold), CLIENT_FIELD(R, extractFromLDRBloomIntensity),
                             CLIENT_FIELD(R, UE4BloomFilterTreeHeightOffset), CLIENT_FIELD(R, rawBloomBufferScale),
                             CLIENT_FIELD(R, rawBloomBufferDownScale), CLIENT_FIELD(R, bloomIntensity),
                             CLIENT_FIELD(R, bloomSoftness)};
  }
};
