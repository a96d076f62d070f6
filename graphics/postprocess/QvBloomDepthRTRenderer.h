#pragma once
// The glow of the 3D scene: its settings (what the graphics settings, the per-scene settings and
// the effects set), the values it blends from them and the sizes of its raw bloom buffer and blur
// pyramid. After the main camera drew, the framework has it fill the raw buffer with the bright
// parts of the main picture and the sprites whose materials are tagged to glow (or to occlude the
// glow) where no occluder's depth is nearer, and blur it down and up a small pyramid; the
// composition adds the result.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Camera;
class PixelBuffer;
class RenderTexture;
}  // namespace engine

class QvBloomDepthRTRenderer : public CSingleton<QvBloomDepthRTRenderer> {
 public:
  bool allowBloomRender = true;
  bool allowRenderLDRExtraction = true;
  // The bloom's share in the final composition, and the pass of objects that draw into the
  // buffer themselves.
  bool allowRenderBloomFinalBlitApply = true;
  bool allowRenderContributeToBloomBufferObjects = true;
  // The layers whose objects draw into the raw buffer as they look (none by default).
  int32_t contributeTobloomBufferOnlyObjectsLayerMask = 0;
  // The layers of the occluders' depth pass (the full set, or the one the quality level optimised).
  int32_t depthbufferFillMask_Optimized = 0;
  int32_t depthbufferFillMask_Full = 0;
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
  bool allowReRenderAllBloomOcculdersDepth = true;
  bool allowRenderBloomObjectWithReplacementShaderCamera = true;
  bool debugUE4_justPassInputToOutputRTWithoutBlur = false;
  bool UE4Bloom_NoBlurFastPath = false;
  // Kept for the scene's choice of blur: the software bloom always blurs down and up its pyramid.
  bool useUE4BloomBlur = true;
  // The quality level's switches for glowing objects, the buffer's format and the depth fill:
  // kept as state (the software bloom draws no glowing objects and fills no depth).
  bool allowBloomRenderEvenOnlyUnlimitedTimeBloomObjectExist = false;
  bool rawBloomRTForceRGBA32 = false;
  // Every buffer in 32-bit colour (a debugging switch).
  bool debugForceAllRTRGBA32 = false;
  // The raw buffer's depth is dropped once the buffer is filled (nothing after reads it).
  bool allRenderTexturesDiscardDepthWhenFinished = true;
  bool allowFullDepthFill = false;
  float UE4UpSampleIntensityCorrectionMul = 1.0f;
  engine::Color UE4_upsampleAddFactorColorFromLessBlurrySource{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color UE4_upsampleAddFactorColorFromMoreBlurrySource{0.5f, 0.5f, 0.5f, 1.0f};
  float UE4_upsampleBlurSizeMultiplierOfLessBlurrySource = 2.0f;
  float UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource = 0.6666666f;

  // The software passes of the extraction and of the pyramid.
  static constexpr const char* kExtractionShader = "Hidden/QvBloomPro";
  static constexpr const char* kPyramidShader = "Hidden/QvUE4Bloom";
  static void RegisterBloomShaders();

  // What this frame needs, from the switches and what the culling manager saw.
  bool FinalShouldRenderLDRExtraction() const;
  bool Final_shouldRenderBloomTexBluringFromRaw() const;
  bool Really_NeedRawBloomRT() const;
  bool final_isAnyBloomPartNeeded() const;
  bool final_isAnyBloomObjectRenderingNeeded() const;
  bool final_isBloomNeededToOutputWhenFinalBlit() const;

  // After the main camera drew into mainRT: fills the raw buffer (the tagged sprites the scene
  // camera sees, when one is given, then the extraction) and blurs it; the blurred glow is
  // glowTexture() (null when nothing was made). Every texture is this frame's, given back by
  // ReleaseAllBloomRelatedRT.
  void RenderBloomRT(engine::RenderTexture* mainRT, const engine::Camera* sceneCamera = nullptr);
  // The tagged sprites, and the sprites of the self-drawing layers, drawn into the raw buffer this frame.
  int32_t glowObjectsDrawn() const { return glowObjectsDrawn_; }
  int32_t contributingObjectsDrawn() const { return contributingObjectsDrawn_; }
  // The occluders whose depth the raw buffer took this frame.
  int32_t occludersDepthDrawn() const { return occludersDepthDrawn_; }
  void ReleaseAllBloomRelatedRT();
  engine::RenderTexture* RawBloomBufferRT() const { return _rawBloomBufferRT; }
  engine::RenderTexture* glowTexture() const { return glow_; }
  size_t tempRTCount() const { return getTempRTListForReleaseAllAtOnce.size(); }
  // A picture this frame's passes name by a texture property (the pyramid's second source, the
  // composition's glow), or null.
  static const engine::PixelBuffer* FindBuffer(const std::string& key);
  // The key under which the composition finds this frame's glow.
  static constexpr const char* kGlowTextureKey = "<bloom glow>";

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
                             CLIENT_FIELD(R, contributeTobloomBufferOnlyObjectsLayerMask),
                             CLIENT_FIELD(R, depthbufferFillMask_Optimized), CLIENT_FIELD(R, depthbufferFillMask_Full),
                             CLIENT_FIELD(R, extractFromLDRBloomThreshold), CLIENT_FIELD(R, extractFromLDRBloomIntensity),
                             CLIENT_FIELD(R, UE4BloomFilterTreeHeightOffset), CLIENT_FIELD(R, rawBloomBufferScale),
                             CLIENT_FIELD(R, rawBloomBufferDownScale), CLIENT_FIELD(R, bloomIntensity),
                             CLIENT_FIELD(R, bloomSoftness), CLIENT_FIELD(R, UE4BloomBlurPipelineStartHeight),
                             CLIENT_FIELD(R, UE4_upsampleAddFactorColorFromLessBlurrySource),
                             CLIENT_FIELD(R, UE4_upsampleAddFactorColorFromMoreBlurrySource)};
  }

  // 32-bit colour under debugForceAllRTRGBA32, else 16-bit colour (RGB, or ARGB for the second)
  // where the device draws it, else the device's default.
  engine::RenderTextureFormat tryRGB565() const;
  engine::RenderTextureFormat tryRGBA4444() const;
  // A temporary of this frame as described, a side below one pixel made four; all of them go
  // back with ReleaseAllBloomRelatedRT, or one with ReleaseSingleGetTempRT.
  engine::RenderTexture* GetTempRT(int32_t width, int32_t height, int32_t depth = 0,
                                   engine::RenderTextureFormat format = engine::RenderTextureFormat::Default);
  void ReleaseSingleGetTempRT(engine::RenderTexture* rt);
  // Drops a texture's colour and depth; the texture is returned.
  static engine::RenderTexture* discardRTContent(engine::RenderTexture* rt);
  engine::RenderTexture* RawBloomBuffer() const { return _rawBloomBufferRT; }

 private:
  void renderUE4_FinalCombinedBloomTex();

  engine::Material _BloomProMat;
  engine::Material _UE4BloomMat;
  engine::RenderTexture* _rawBloomBufferRT = nullptr;
  engine::RenderTexture* glow_ = nullptr;
  int32_t glowObjectsDrawn_ = 0;
  int32_t contributingObjectsDrawn_ = 0;
  int32_t occludersDepthDrawn_ = 0;
  std::vector<engine::RenderTexture*> getTempRTListForReleaseAllAtOnce;
};
