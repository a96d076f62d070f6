/*
 * Builds one frame's glow: bright parts of the main picture and glowing sprites are gathered in a
 * raw buffer, which is then shrunk through a small pyramid and blended back up into one texture.
 * RenderBloomRT drives this, asking the culling manager and the switches what is needed, and hands
 * its settings to two software passes through materials. A picture that a pass can't get as its
 * source goes through a map of named buffers shared by the whole process. Temporaries and names
 * last until ReleaseAllBloomRelatedRT, which has to run between frames or the list of textures
 * keeps growing.
 */
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/postprocess/QvBloom_AdditionalRenderToBloomBuffer.h"

CLIENT_REGISTER_COMPONENT(QvBloomDepthRTRenderer);

namespace {
float BloomClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Maps a key to a picture without owning it. The entries point into this frame's temporary
// textures, so they are cleared when those go back.
std::unordered_map<std::string, const engine::PixelBuffer*>& BloomNamedBuffers() {
  static std::unordered_map<std::string, const engine::PixelBuffer*> buffers;
  return buffers;
}
constexpr const char* kBloomSecondKey = "<bloom second source>";

// The mean of four bilinear reads around (u, v), `reach` source texels away on each diagonal.
engine::Color BloomBoxSample(const engine::PixelBuffer& src, float u, float v, float reach) {
  // A side of zero texels counts as one, which keeps the division defined. Reading 160 texels into
  // 80, the first target column has u = 1/160, so a reach of 0.5 reads at 0.5 and 1.5 source
  // texels from the left edge.
  const float du = reach / static_cast<float>(std::max(src.width(), 1)), dv = reach / static_cast<float>(std::max(src.height(), 1));
  const engine::Color a = engine::Graphics::Sample(src, u - du, v - dv), b = engine::Graphics::Sample(src, u + du, v - dv);
  const engine::Color c = engine::Graphics::Sample(src, u - du, v + dv), d = engine::Graphics::Sample(src, u + du, v + dv);
  return engine::Color((a.r + b.r + c.r + d.r) * 0.25f, (a.g + b.g + c.g + d.g) * 0.25f, (a.b + b.b + c.b + d.b) * 0.25f,
                       (a.a + b.a + c.a + d.a) * 0.25f);
}

const QvBloomDepthMainRTCopy_CullingManager* BloomCulling() { return QvBloomDepthMainRTCopy_CullingManager::Instance(); }
bool BloomActualObjects() { return BloomCulling() && BloomCulling()->ReallyNeed_renderAnyActualBloomObject(); }
}  // namespace

const engine::PixelBuffer* QvBloomDepthRTRenderer::FindBuffer(const std::string& key) {
  auto it = BloomNamedBuffers().find(key);
  return it == BloomNamedBuffers().end() ? nullptr : it->second;
}

void QvBloomDepthRTRenderer::RegisterBloomShaders() {
  // The static's initialiser runs once, so RenderBloomRT can call this each frame and the passes
  // are still registered a single time.
  static const bool registered = [] {
    // Extraction: the main picture's colours above the threshold, scaled by the intensity, added
    // to what the buffer holds or replacing it.
    engine::Graphics::RegisterShader(kExtractionShader, [](const engine::BlitPass& p) {
      if (!p.source || !p.target || !p.material) return;
      const float threshold = p.material->GetFloat("_ExtractFromMainRTBloomThreshold");
      const float intensity = p.material->GetFloat("_ExtractFromMainRTBloomIntensity");
      const bool add = p.material->GetFloat("_ExtractThresholdPassDestBlend") > 0.5f;
      // The span from the threshold to full brightness, kept above zero so that a threshold of 1
      // doesn't divide by zero. With threshold 0.7, intensity 0.1 and a brightest channel of 0.85,
      // k below is 0.15 / 0.3 * 0.1 = 0.05.
      const float knee = std::max(1e-4f, 1.0f - threshold);
      engine::PixelBuffer& t = *p.target;
      const engine::PixelBuffer& src = *p.source;
      const int32_t tw = t.width(), th = t.height(), sw = src.width(), sh = src.height();
      if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return;
      // The source texels of each column and row are found once (the bilinear read of
      // Graphics::Sample).
      namespace lanes = engine::lanes;
      using engine::Graphics;
      std::vector<engine::SampleAxis> columns(static_cast<size_t>(tw));
      for (int32_t x = 0; x < tw; ++x) columns[x] = Graphics::SampleAxisAt((static_cast<float>(x) + 0.5f) / static_cast<float>(tw), sw);
      const engine::Color32* texels = src.pixels().data();
      for (int32_t y = 0; y < th; ++y) {
        const engine::SampleAxis row = Graphics::SampleAxisAt((static_cast<float>(y) + 0.5f) / static_cast<float>(th), sh);
        const engine::Color32* r0 = texels + static_cast<size_t>(row.i0) * sw;
        const engine::Color32* r1 = texels + static_cast<size_t>(row.i1) * sw;
        engine::Color32* out = t.data() + static_cast<size_t>(y) * tw;
        for (int32_t x = 0; x < tw; ++x) {
          const lanes::F4 c = Graphics::SampleTexels(r0, r1, columns[x], row.t);
          const float bright = std::max({c[0], c[1], c[2]});
          // Only the replacing mode may write black here. When adding, a dark texel gets k = 0 and
          // the colour already in the buffer stays.
          if (!add && !(bright > threshold)) {
            // Nothing above the threshold: the extracted colour is black, opaque.
            out[x] = engine::Color32{0, 0, 0, 255};
            continue;
          }
          const float k = std::max(0.0f, bright - threshold) / knee * intensity;
          lanes::F4 e = lanes::WithAlphaOf(c * lanes::Splat(k), lanes::Splat(1.0f));
          if (add) e = lanes::WithAlphaOf(lanes::Unit(out[x]) + e, lanes::Splat(1.0f));
          out[x] = lanes::ToBytes(e);
        }
      }
    });
    // The pyramid: pass 0 halves with a box read "BloomDownScale" texels wide; pass 1 doubles,
    // adding the less blurry level ("_SecondTex", tint A) to the more blurry one (tint B).
    engine::Graphics::RegisterShader(kPyramidShader, [](const engine::BlitPass& p) {
      if (!p.source || !p.target || !p.material) return;
      const engine::Material& m = *p.material;
      const engine::PixelBuffer& src = *p.source;
      engine::PixelBuffer& t = *p.target;
      // Only the upward pass has a second picture. It is looked up while the pass runs, so the
      // caller must name it before its Blit; without one, the less blurry part adds nothing.
      const engine::PixelBuffer* second = p.pass == 1 ? FindBuffer(kBloomSecondKey) : nullptr;
      // Half the set width is the reach to either side, held at half a texel or more: a width of
      // 0.67 would give 0.33 and is read as 0.5.
      const float down = std::max(0.5f, m.GetFloat("BloomDownScale") * 0.5f);
      const engine::Vector4 ups = m.GetVector(engine::Material::PropertyToID("BloomUpScales"));
      const engine::Color tintA = m.GetColor(engine::Material::PropertyToID("BloomTintA"));
      const engine::Color tintB = m.GetColor(engine::Material::PropertyToID("BloomTintB"));
      for (int32_t y = 0; y < t.height(); ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height());
        engine::Color32* out = t.data() + static_cast<size_t>(y) * t.width();
        for (int32_t x = 0; x < t.width(); ++x) {
          const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width());
          engine::Color c;
          if (p.pass == 0) {
            c = BloomBoxSample(src, u, v, down);
          } else {
            const engine::Color more = BloomBoxSample(src, u, v, std::max(0.5f, ups.y * 0.5f));
            const engine::Color less = second ? BloomBoxSample(*second, u, v, std::max(0.5f, ups.x * 0.5f)) : engine::Color::clear();
            // The tints carry 1/7 for the seven taps a pass sums; the box read here is a mean.
            c = engine::Color(7.0f * (less.r * tintA.r + more.r * tintB.r), 7.0f * (less.g * tintA.g + more.g * tintB.g),
                              7.0f * (less.b * tintA.b + more.b * tintB.b), 1.0f);
          }
          out[x] = engine::Color32::From(c);
        }
      }
    });
    return true;
  }();
  (void)registered;
}

// Any one of four reasons is enough. The glowing objects and the two force switches pass by
// allowRenderLDRExtraction, which holds back only the scene's own wish.
bool QvBloomDepthRTRenderer::FinalShouldRenderLDRExtraction() const {
  return (BloomActualObjects() && allowRenderBloomObjectWithReplacementShaderCamera) ||
         (allowRenderLDRExtraction && shouldRenderLDR_Extraction_IgnoreQualitySetting()) ||
         forceCurrentSceneToAlwaysRenderLDRExtractionIfBloomIsAllowed || shouldCutinForceLDRExtractionIfBloomIsAllowed;
}

bool QvBloomDepthRTRenderer::Final_shouldRenderBloomTexBluringFromRaw() const {
  return BloomActualObjects() || FinalShouldRenderLDRExtraction();
}

// Wider than the test for blurring: occluder depth or depth in alpha alone calls for the raw
// buffer, and then RenderBloomRT makes that buffer but leaves glowTexture() null.
bool QvBloomDepthRTRenderer::Really_NeedRawBloomRT() const {
  const QvBloomDepthMainRTCopy_CullingManager* culling = BloomCulling();
  return (culling && (culling->ReallyNeed_reRenderAnyBloomOcculdersDepth() || culling->ReallyNeed_renderAnyActualBloomObject() ||
                      culling->ReallyNeed_renderViewSpaceDepthInBloomRTAlpha())) ||
         Final_shouldRenderBloomTexBluringFromRaw() || FinalShouldRenderLDRExtraction();
}

bool QvBloomDepthRTRenderer::final_isAnyBloomPartNeeded() const { return allowBloomRender && Really_NeedRawBloomRT(); }

bool QvBloomDepthRTRenderer::final_isAnyBloomObjectRenderingNeeded() const {
  return allowBloomRender && Final_shouldRenderBloomTexBluringFromRaw();
}

bool QvBloomDepthRTRenderer::final_isBloomNeededToOutputWhenFinalBlit() const {
  return allowBloomRender && allowRenderBloomFinalBlitApply && (final_isAnyBloomObjectRenderingNeeded() || FinalShouldRenderLDRExtraction());
}

engine::RenderTextureFormat QvBloomDepthRTRenderer::tryRGB565() const {
  using F = engine::RenderTextureFormat;
  if (debugForceAllRTRGBA32) return F::ARGB32;
  return engine::GraphicsDevice::SupportsRenderTextureFormat(F::RGB565) ? F::RGB565 : F::Default;
}

engine::RenderTextureFormat QvBloomDepthRTRenderer::tryRGBA4444() const {
  using F = engine::RenderTextureFormat;
  if (debugForceAllRTRGBA32) return F::ARGB32;
  return engine::GraphicsDevice::SupportsRenderTextureFormat(F::ARGB4444) ? F::ARGB4444 : F::Default;
}

engine::RenderTexture* QvBloomDepthRTRenderer::GetTempRT(int32_t width, int32_t height, int32_t depth,
                                                         engine::RenderTextureFormat format) {
  // A side below one pixel is taken as four (not below five, as the framework's).
  if (width < 1) width = 4;
  if (height < 1) height = 4;
  engine::RenderTexture* rt = engine::RenderTexture::GetTemporary(width, height, depth, format);
  getTempRTListForReleaseAllAtOnce.push_back(rt);
  return rt;
}

// A texture that isn't in the list, such as one already given back, is ignored, so it isn't
// returned twice. The raw and glow pointers are dropped along with their texture.
void QvBloomDepthRTRenderer::ReleaseSingleGetTempRT(engine::RenderTexture* rt) {
  auto it = std::find(getTempRTListForReleaseAllAtOnce.begin(), getTempRTListForReleaseAllAtOnce.end(), rt);
  if (it == getTempRTListForReleaseAllAtOnce.end()) return;
  getTempRTListForReleaseAllAtOnce.erase(it);
  if (rt == _rawBloomBufferRT) _rawBloomBufferRT = nullptr;
  if (rt == glow_) glow_ = nullptr;
  engine::RenderTexture::ReleaseTemporary(rt);
}

engine::RenderTexture* QvBloomDepthRTRenderer::discardRTContent(engine::RenderTexture* rt) {
  if (rt) rt->DiscardContents(true, true);
  return rt;
}

// Ends the frame's use of the textures. The names go with them because they point into the
// textures' buffers, and the raw and glow pointers are reset so that the accessors answer null
// until the next RenderBloomRT.
void QvBloomDepthRTRenderer::ReleaseAllBloomRelatedRT() {
  for (engine::RenderTexture* rt : getTempRTListForReleaseAllAtOnce) engine::RenderTexture::ReleaseTemporary(rt);
  getTempRTListForReleaseAllAtOnce.clear();
  BloomNamedBuffers().clear();
  QvBloomClearOccluderDepth();
  _rawBloomBufferRT = nullptr;
  glow_ = nullptr;
}

void QvBloomDepthRTRenderer::RenderBloomRT(engine::RenderTexture* mainRT, const engine::Camera* sceneCamera) {
  // Reset before the early return, so a frame without bloom reports no glow and zero counts rather
  // than those of the frame before.
  glow_ = nullptr;
  glowObjectsDrawn_ = 0;
  contributingObjectsDrawn_ = 0;
  occludersDepthDrawn_ = 0;
  // A frame that took no main texture has nothing to extract from.
  if (!mainRT || !final_isAnyBloomPartNeeded()) return;
  RegisterBloomShaders();
  const auto [w, h] = RawBloomBufferSize(engine::Screen::width(), engine::Screen::height());
  const engine::RenderTextureFormat rawFormat =
      rawBloomRTForceRGBA32 || debugForceAllRTRGBA32 ? engine::RenderTextureFormat::ARGB32 : tryRGB565();
  _rawBloomBufferRT = GetTempRT(w, h, allowReRenderAllBloomOcculdersDepth ? 16 : 0, rawFormat);
  if (_rawBloomBufferRT) _rawBloomBufferRT->name("rawBloomBufferRT");
  // Cleared to black with no depth, in frames whose pixels are read; then the occluders' depth.
  QvBloomClearOccluderDepth();
  // Order matters from here: black, then occluder depth, then the sprites that depth can hide,
  // then the extraction. A later fill would wipe what was drawn.
  if (engine::RenderPipeline::drawingPixels()) {
    _rawBloomBufferRT->buffer().Fill(engine::Color32{0, 0, 0, 255});
    const QvBloomDepthMainRTCopy_CullingManager* culling = BloomCulling();
    if (sceneCamera && allowReRenderAllBloomOcculdersDepth && culling && culling->ReallyNeed_reRenderAnyBloomOcculdersDepth())
      occludersDepthDrawn_ = QvBloomFillOccluderDepth(
          *sceneCamera, allowFullDepthFill ? depthbufferFillMask_Full : depthbufferFillMask_Optimized, w, h,
          culling->ReallyNeed_renderViewSpaceDepthInBloomRTAlpha() ? &_rawBloomBufferRT->buffer() : nullptr);
  }
  // The glow pass (the sprites whose materials are tagged, seen as the scene camera sees them),
  // then the objects that draw into the buffer themselves.
  if (sceneCamera && BloomActualObjects() && engine::RenderPipeline::drawingPixels()) {
    if (allowRenderBloomObjectWithReplacementShaderCamera)
      glowObjectsDrawn_ = QvBloomDrawTaggedRenderers(*sceneCamera, _rawBloomBufferRT->buffer());
    if (allowRenderContributeToBloomBufferObjects && contributeTobloomBufferOnlyObjectsLayerMask != 0)
      contributingObjectsDrawn_ =
          QvBloomDrawContributingRenderers(*sceneCamera, contributeTobloomBufferOnlyObjectsLayerMask, _rawBloomBufferRT->buffer());
  }
  if (FinalShouldRenderLDRExtraction()) {
    _BloomProMat.shaderName(kExtractionShader);
    _BloomProMat.SetFloat("_ExtractFromMainRTBloomThreshold", ExtractFromLDRBloomThreshold());
    _BloomProMat.SetFloat("_ExtractFromMainRTBloomIntensity", ExtractFromLDRBloomIntensity());
    // With glowing objects about, the extraction adds to the sprites already drawn. Without them
    // no sprite was drawn, and it replaces every texel instead.
    _BloomProMat.SetFloat("_ExtractThresholdPassDestBlend", BloomActualObjects() ? 1.0f : 0.0f);
    engine::Graphics::Blit(mainRT, _rawBloomBufferRT, &_BloomProMat, 0, false);
  }
  if (allRenderTexturesDiscardDepthWhenFinished) _rawBloomBufferRT->DiscardContents(false, true);
  if (Final_shouldRenderBloomTexBluringFromRaw()) renderUE4_FinalCombinedBloomTex();
}

void QvBloomDepthRTRenderer::renderUE4_FinalCombinedBloomTex() {
  engine::RenderTexture* raw = _rawBloomBufferRT;
  if (debugUE4_justPassInputToOutputRTWithoutBlur) {
    engine::RenderTexture* half = GetTempRT(raw->width() / 2, raw->height() / 2);
    engine::Graphics::Blit(raw, half, nullptr, 0, true);
    glow_ = half;
    BloomNamedBuffers()[kGlowTextureKey] = &half->buffer();
    return;
  }
  engine::Material& m = _UE4BloomMat;
  m.shaderName(kPyramidShader);
  if (UE4Bloom_NoBlurFastPath) m.DisableKeyword("FullUE4Blur");
  else m.EnableKeyword("FullUE4Blur");
  const float k = static_cast<float>(UE4BloomBlurPipelineStartHeight) / 270.0f;
  const float softness = FinalBloomSoftness() + 0.25f * FinalRealBloomSoftnessOffset();
  const Pyramid sizes = PyramidSizes(engine::Screen::width(), engine::Screen::height());
  // The first shrink reads the raw buffer, so its width follows that buffer's height: with a start
  // height of 90, k is 1/3, and a raw height of 360 with softness 2 gives 1/3 * 0.5 * 2 = 0.33.
  m.SetFloat("BloomDownScale", k * (static_cast<float>(raw->height()) / 720.0f) * softness);
  engine::RenderTexture* level0 = GetTempRT(sizes.first.first, sizes.first.second);
  engine::Graphics::Blit(raw, level0, &m, 0, true);
  // From here each level halves the one before, so the raw height no longer counts. The pass reads
  // the material when it runs, so this must come after the first Blit.
  m.SetFloat("BloomDownScale", k * softness);
  std::vector<engine::RenderTexture*> downs;
  engine::RenderTexture* previous = level0;
  for (const auto& size : sizes.down) {
    engine::RenderTexture* next = GetTempRT(size.first, size.second);
    engine::Graphics::Blit(previous, next, &m, 0, true);
    downs.push_back(next);
    previous = next;
  }
  m.SetVector("BloomUpScales", {k * softness * UE4_upsampleBlurSizeMultiplierOfLessBlurrySource,
                                k * softness * UE4_upsampleBlurSizeMultiplierOfMoreBlurrySource, 0.0f, 0.0f});
  const float fast = UE4Bloom_NoBlurFastPath ? 7.0f : 1.0f;
  // The pass multiplies by 7, so without the fast path this seventh cancels out: a factor of 0.5
  // is stored as about 0.071 and weighs 0.5 again.
  const float correction = UE4UpSampleIntensityCorrectionMul * 0.14285715f * fast;
  const engine::Color a = UE4_upsampleAddFactorColorFromLessBlurrySource, b = UE4_upsampleAddFactorColorFromMoreBlurrySource;
  const engine::Color tintA(a.r * correction, a.g * correction, a.b * correction, a.a * correction);
  const engine::Color tintB(b.r * correction, b.g * correction, b.b * correction, b.a * correction);
  m.SetColor(engine::Material::PropertyToID("BloomTintA"), tintA);
  m.SetColor(engine::Material::PropertyToID("BloomTintB"), tintB);
  engine::RenderTexture* up = downs.back();
  // Used in the last upward step alone: at 1.5, applying it in each of three steps would multiply
  // the smallest level by 3.375.
  const float intensity = (FinalBloomIntensity() + 0.33f * FinalRealBloomIntensityOffset()) * FinalBloomIntensityMultiplierForVFX();
  // n walks the shrunk levels back towards the largest while i walks sizes.up, which holds one
  // entry fewer than downs. With four levels, n = 2, 1, 0 pairs with i = 0, 1, 2.
  for (int32_t n = static_cast<int32_t>(downs.size()) - 2, i = 0; n >= 0; --n, ++i) {
    if (n == 0) {
      // The last step into the least blurry level carries the bloom's intensity.
      m.SetColor(engine::Material::PropertyToID("BloomTintA"),
                 engine::Color(tintA.r * intensity, tintA.g * intensity, tintA.b * intensity, tintA.a * intensity));
      m.SetColor(engine::Material::PropertyToID("BloomTintB"),
                 engine::Color(tintB.r * intensity, tintB.g * intensity, tintB.b * intensity, tintB.a * intensity));
    }
    const auto& size = sizes.up[static_cast<size_t>(i)];
    engine::RenderTexture* target = GetTempRT(size.first, size.second);
    BloomNamedBuffers()[kBloomSecondKey] = &downs[static_cast<size_t>(n)]->buffer();
    engine::Graphics::Blit(up, target, &m, 1, true);
    up = target;
  }
  glow_ = up;
  BloomNamedBuffers()[kGlowTextureKey] = &up->buffer();
}

// Usage fades the scene's value in from 0.5: a scene threshold of 0.7 gives 0.5 at usage 0, 0.6 at
// 0.5 and 0.7 from 1 up.
float QvBloomDepthRTRenderer::ExtractFromLDRBloomThreshold() const {
  return 0.5f + (extractFromLDRBloomThreshold - 0.5f) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::ExtractFromLDRBloomIntensity() const {
  return 0.1f + (extractFromLDRBloomIntensity - 0.1f) * BloomClamp01(FinalPerSceneBloomUsage());
}

// Usage 0 gives the scene's value raised to at least 2, usage 1 the value itself: 1.5 yields 2,
// then 1.75 at half usage, then 1.5. A scene value above 2 doesn't change with usage.
float QvBloomDepthRTRenderer::FinalBloomIntensity() const {
  const float m = std::max(bloomIntensity, 2.0f);
  return m + (bloomIntensity - m) * BloomClamp01(FinalPerSceneBloomUsage());
}

float QvBloomDepthRTRenderer::FinalBloomSoftness() const {
  const float m = std::max(bloomSoftness, 3.0f);
  return m + (bloomSoftness - m) * BloomClamp01(FinalPerSceneBloomUsage());
}

// The effects' multiplier fades in from 1, which changes nothing, so 3 at half usage counts as 2.
// The ultCam factor applies in full whatever the usage.
float QvBloomDepthRTRenderer::FinalBloomIntensityMultiplierForVFX() const {
  return ultCamBloomIntensityMultiplierForVFX * (1.0f + (bloomIntensityMultiplierForVFX - 1.0f) * BloomClamp01(normalCamVFXAffectUsage));
}

float QvBloomDepthRTRenderer::FinalRealBloomIntensityOffset() const {
  return ultCamRealBloomIntensityOffset + realBloomIntensityOffset * BloomClamp01(normalCamVFXAffectUsage);
}

float QvBloomDepthRTRenderer::FinalRealBloomSoftnessOffset() const {
  return ultCamRealBloomSoftnessOffset + realBloomSoftnessOffset * BloomClamp01(normalCamVFXAffectUsage);
}

// A threshold of 1 or an intensity of 0 would extract nothing, since no channel of an 8-bit
// picture exceeds 1.
bool QvBloomDepthRTRenderer::shouldRenderLDR_Extraction_IgnoreQualitySetting() const {
  return sceneNeedExtractFromMainRTIntoBloomBuffer && ExtractFromLDRBloomIntensity() > 0.0f && ExtractFromLDRBloomThreshold() < 1.0f;
}

std::pair<int32_t, int32_t> QvBloomDepthRTRenderer::RawBloomBufferSize(int32_t screenWidth, int32_t screenHeight) const {
  const float aspectFix =
      screenHeight > 0 ? (static_cast<float>(screenWidth) / static_cast<float>(screenHeight)) / 1.7777778f : 1.0f;
  // Shifting by a negative amount or by the full width of the type is undefined, so the setting is
  // held to 0..30.
  const int32_t shift = std::clamp(rawBloomBufferDownScale, 0, 30);
  // The width is cut to a whole number before the scale and again after it, then shifted: with
  // scale 1 and a shift of 1, a 1920 × 1080 screen gives 640 × 360 and a 1024 × 768 one gives 480
  // × 360.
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
  // An offset of 0 or more gives four levels, -1 three, and -3 or less one, so down always has an
  // entry for back() here and in the blur.
  for (int32_t i = 0; i < levels; ++i) {
    // Dividing by 2.0 keeps the half for ceil to round up: 160 × 90 goes to 80 × 45, 40 × 23, 20 ×
    // 12 and 10 × 6, and a side of 1 stays 1.
    size = {static_cast<int32_t>(std::ceil(size.first / 2.0)), static_cast<int32_t>(std::ceil(size.second / 2.0))};
    p.down.push_back(size);
  }
  std::pair<int32_t, int32_t> up = p.down.back();
  for (int32_t n = levels - 2; n >= 0; --n) {
    // Doubled from the smallest level, not copied from down, so the sizes can differ a little: 20
    // × 12, 40 × 24 and 80 × 48, against 23 and 45 lines on the way down. The upward pass samples
    // by share of the picture, so its two sources needn't match in size.
    up = {up.first * 2, up.second * 2};
    p.up.push_back(up);
  }
  return p;
}
