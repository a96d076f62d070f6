#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "battle/core/CB_Camera.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "engine/app/Screen.h"
#include "engine/render/Graphics.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_3DLUTResources.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"

CLIENT_REGISTER_COMPONENT(Qv_PostProcessManager);

namespace {
engine::Ref<Qv_PostProcessManager> g_instance;
const engine::ResetRegistry::Registration kReset_Qv_PostProcessManager{"Qv_PostProcessManager", [] { g_instance.Reset(); }};

// The converted lookups of every living control, by the key its material names them with.
std::unordered_map<std::string, std::shared_ptr<const engine::Texture3D>>& PostProcessLookupVolumes() {
  static std::unordered_map<std::string, std::shared_ptr<const engine::Texture3D>> volumes;
  return volumes;
}
uint64_t g_postProcessControlCount = 0;

const char* const kCompositionKeywords[] = {"_ScreenBlendBloom",
                                            "_ColorTintBrightnessVignette_ON",
                                            "_RadialBlur2",
                                            "_RadialBlur3",
                                            "_RadialBlur4",
                                            "_RadialBlur",
                                            "_ConstScene3DLUTColorCorrection_ON",
                                            "_ConstScene3DLUTColorCorrectionWithLerpRatio_ON",
                                            "_SpecialEffect3DLUTColorCorrection_ON",
                                            "_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON"};
}  // namespace

QvTKPostProcessMaterialControl::Identity::Identity() : alive(std::make_shared<bool>(true)) {
  const std::string id = std::to_string(++g_postProcessControlCount);
  constVolumeKey = "<const lookup " + id + ">";
  specialVolumeKey = "<special lookup " + id + ">";
}

QvTKPostProcessMaterialControl::Identity::~Identity() {
  PostProcessLookupVolumes().erase(constVolumeKey);
  PostProcessLookupVolumes().erase(specialVolumeKey);
}

QvTKPostProcessMaterialControl::QvTKPostProcessMaterialControl() {
  material_.name("QvTKPostProcessComposition");
  material_.shaderName(kCompositionShader);
}

std::shared_ptr<const engine::Texture3D> QvTKPostProcessMaterialControl::FindVolume(const std::string& key) {
  auto it = PostProcessLookupVolumes().find(key);
  return it == PostProcessLookupVolumes().end() ? nullptr : it->second;
}

bool QvTKPostProcessMaterialControl::ConvertLookup(const std::shared_ptr<const engine::Texture2D>& strip,
                                                   std::shared_ptr<engine::Texture3D>& converted,
                                                   std::optional<std::string>& previousName, const std::string& volumeKey,
                                                   bool& attempted) {
  attempted = false;
  // A strip is converted once per name: a strip that gave nothing is not tried again every frame.
  if (!previousName || *previousName != strip->name()) {
    // The scene's identity strip (at full strength the conversion copies the strip as it is).
    std::shared_ptr<const engine::Texture2D> identity;
    if (const Qv_3DLUTResources* resources = Qv_3DLUTResources::Instance()) identity = resources->Identity3DLutTex();
    Qv_3DLUTUtil::Convert(strip.get(), converted, identity.get(), 1.0f);
    previousName = strip->name();
    attempted = true;
  }
  // Named again every time: a copied control names its own.
  if (converted) PostProcessLookupVolumes()[volumeKey] = converted;
  return converted != nullptr;
}

int32_t QvTKPostProcessMaterialControl::shockWaveCountNeededInShader() const { return static_cast<int32_t>(shockWaves_.size()); }

bool QvTKPostProcessMaterialControl::isShockWaveAffectingRenderingNow() const {
  for (const ShockWave& w : shockWaves_) {
    const float width = w.controlledByCaller ? w.directWidth : w.data.width * w.data.widthCurve.Evaluate(w.Progress());
    if (Strength(w) > 0.0f && width > 0.0f) return true;
  }
  return false;
}

void QvTKPostProcessMaterialControl::WriteMaterial() {
  engine::Material& m = material_;
  // The plane's variant by the number of busy slots; three use the four-wave variant (the shader
  // has none for three).
  m.DisableKeyword("_VertexShockWaveDistortion");
  m.DisableKeyword("_VertexShockWaveDistortion2");
  m.DisableKeyword("_VertexShockWaveDistortion4");
  if (toggleVertexShockWave && isShockWaveAffectingRenderingNow()) {
    const int32_t count = shockWaveCountNeededInShader();
    m.EnableKeyword(count >= 3 ? "_VertexShockWaveDistortion4" : count == 2 ? "_VertexShockWaveDistortion2" : "_VertexShockWaveDistortion");
  }
  // Tint, brightness and vignette at the running effect's time.
  m.DisableKeyword("_ColorTintBrightnessVignette_ON");
  if (colorTint_) {
    const ColorTintBrightnessVignetteDataSet& d = colorTint_->data;
    const float t = d.duration > 0.0f ? colorTint_->time / d.duration : 1.0f;
    const float strength = std::clamp(d.effectStrength.Evaluate(t), 0.0f, 1.0f);
    const float b = d.normalizedBrightnessCurve.Evaluate(t) * d.brightness;
    const engine::Color c = d.colorTintCurve.Evaluate(t);
    m.SetFloat("_Brightness", 1.0f + strength * (b - 1.0f));
    m.SetVector("_ColorTint", {1.0f + strength * (c.r - 1.0f), 1.0f + strength * (c.g - 1.0f), 1.0f + strength * (c.b - 1.0f),
                               1.0f + strength * (c.a - 1.0f)});
    engine::Vector2 centre(0.5f, 0.5f);
    if (d.useVignetteCenter) {
      const engine::Vector2 ndc = QvConvertWorldPosToNdcPos(colorTint_->at);
      centre = engine::Vector2(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f);
    }
    m.SetVector("_FastVignetteParams",
                {centre.x, centre.y, d.vignetteSharpnessCurve.Evaluate(t) * 0.01f, d.vignetteDarknessCurve.Evaluate(t) * 0.02f});
    const float white = (c.r - 1.0f) * (c.r - 1.0f) + (c.g - 1.0f) * (c.g - 1.0f) + (c.b - 1.0f) * (c.b - 1.0f) + (c.a - 1.0f) * (c.a - 1.0f);
    const bool on = strength != 0.0f && (b != 1.0f || white >= 9.99999944e-11f);
    if (on) m.EnableKeyword("_ColorTintBrightnessVignette_ON");
  }

  // The radial blur at the lower of its quality and the allowed one.
  for (const char* k : {"_RadialBlur2", "_RadialBlur3", "_RadialBlur4", "_RadialBlur"}) m.DisableKeyword(k);
  if (radialBlur_) {
    const int32_t quality = std::min(radialBlur_->data.quality, maximumRadialBlurQuality);
    const char* keyword = quality == 2 ? "_RadialBlur2" : quality == 3 ? "_RadialBlur3" : quality == 4 ? "_RadialBlur4" : quality == 7 ? "_RadialBlur" : nullptr;
    if (!keyword) {
      engine::Debug::LogError("Should never reach here");
    } else {
      const engine::Vector2 ndc = QvConvertWorldPosToNdcPos(radialBlur_->at);
      float xScale = 1.0f, yScale = 1.0f;
      if (const QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current()) {
        xScale = dynamic->XScale();
        yScale = dynamic->YScale();
      }
      const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) : 1.0f;
      m.SetVector("_RadialBlurParam", {(ndc.x + 1.0f) * 0.5f * xScale, (ndc.y + 1.0f) * 0.5f * yScale,
                                       std::max(0.0f, Strength(*radialBlur_)), aspect});
      m.EnableKeyword(keyword);
    }
  }

  if (!allowColorCorrection) {
    m.DisableKeyword("_SpecialEffect3DLUTColorCorrection_ON");
    m.DisableKeyword("_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON");
    return;
  }
  // The per-scene lookup, converted only when its strip changes.
  m.DisableKeyword("_ConstScene3DLUTColorCorrectionWithLerpRatio_ON");
  m.DisableKeyword("_ConstScene3DLUTColorCorrection_ON");
  if (isConst3DLUTAffectingRenderingNow()) {
    bool attempted = false;
    if (!ConvertLookup(constantSceneLUT2D, convertedConstScene3DLut_, previousConstScene3DLutName_, identity_.constVolumeKey, attempted)) {
      // Said when the strip is tried: the scene shows without its lookup.
      if (attempted) engine::Debug::LogError("const envi 3D Lut not created succesfully, abort LUT process");
      return;
    }
    m.SetFloat("_ConstScene3DLUTScale", Qv_3DLUTUtil::Calculate3DLutScale(*convertedConstScene3DLut_));
    m.SetFloat("_ConstScene3DLUTOffset", Qv_3DLUTUtil::Calculate3DLutOffset(*convertedConstScene3DLut_));
    m.SetTexture("_ConstScene3DLUTClutTex", identity_.constVolumeKey);
    if (constantSceneLUTLerpPercentage < 1.0f) {
      m.SetFloat("_ConstScene3DLUTLerpRatio", constantSceneLUTLerpPercentage);
      m.EnableKeyword("_ConstScene3DLUTColorCorrectionWithLerpRatio_ON");
    } else {
      m.EnableKeyword("_ConstScene3DLUTColorCorrection_ON");
    }
  }
  // The special effect's lookup while it blends.
  m.DisableKeyword("_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON");
  m.DisableKeyword("_SpecialEffect3DLUTColorCorrection_ON");
  if (isSpecialEffect3DLUTAffectingRenderingNow()) {
    bool attempted = false;
    if (!specialEffectLUT2D_ || !ConvertLookup(specialEffectLUT2D_, convertedSpecialEffect3DLut_, previousSpecialEffectTex2DName_,
                                               identity_.specialVolumeKey, attempted)) {
      // Said once a blend: the blend goes on without its lookup.
      if (!specialLookupFailureSaid_) engine::Debug::LogError("special effect 3D Lut not created succesfully, abort LUT process");
      specialLookupFailureSaid_ = true;
      return;
    }
    m.SetFloat("_SpecialEffect3DLUTScale", Qv_3DLUTUtil::Calculate3DLutScale(*convertedSpecialEffect3DLut_));
    m.SetFloat("_SpecialEffect3DLUTOffset", Qv_3DLUTUtil::Calculate3DLutOffset(*convertedSpecialEffect3DLut_));
    m.SetTexture("_SpecialEffect3DLUTClutTex", identity_.specialVolumeKey);
    m.SetFloat("_SpecialEffect3DLUTLerpRatio", currentSpecialEffect3DLUTLerpRatio_);
    m.EnableKeyword(currentSpecialEffect3DLUTLerpRatio_ < 1.0f ? "_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON"
                                                               : "_SpecialEffect3DLUTColorCorrection_ON");
  }
}

bool QvTKPostProcessMaterialControl::isCompositionNeeded() const {
  for (const char* k : kCompositionKeywords)
    if (material_.IsKeywordEnabled(k)) return true;
  return false;
}

namespace {
engine::Color PostProcessLookupThrough(const engine::Texture3D* volume, float ratio, bool lerp, const engine::Color& c) {
  if (!volume) return c;
  const engine::Color looked = Qv_3DLUTUtil::Lookup(*volume, c);
  if (!lerp) return looked;
  return engine::Color(c.r + ratio * (looked.r - c.r), c.g + ratio * (looked.g - c.g), c.b + ratio * (looked.b - c.b), c.a);
}

// Both lookups of one composition folded into one volume of the per-scene lookup's side (the
// special one's when alone): one trilinear read a pixel instead of two.
struct PostProcessFoldedLookup {
  int32_t n = 0;
  std::vector<float> rgb;  // r, g, b and a pad per texel (four lanes the compiler can read at once); red fastest

  void Build(const engine::Texture3D* first, float firstRatio, bool firstLerp, const engine::Texture3D* second, float secondRatio,
             bool secondLerp) {
    const engine::Texture3D* side = first ? first : second;
    n = side ? std::max(side->width(), 2) : 0;
    rgb.assign(static_cast<size_t>(n) * n * n * 4, 0.0f);
    const float d = static_cast<float>(n - 1);
    size_t i = 0;
    for (int32_t b = 0; b < n; ++b)
      for (int32_t g = 0; g < n; ++g)
        for (int32_t r = 0; r < n; ++r) {
          engine::Color c(static_cast<float>(r) / d, static_cast<float>(g) / d, static_cast<float>(b) / d, 1.0f);
          c = PostProcessLookupThrough(first, firstRatio, firstLerp, c);
          c = PostProcessLookupThrough(second, secondRatio, secondLerp, c);
          rgb[i++] = c.r;
          rgb[i++] = c.g;
          rgb[i++] = c.b;
          rgb[i++] = 0.0f;
        }
  }

  engine::Color Apply(const engine::Color& c) const {
    const float d = static_cast<float>(n - 1);
    const float fr = std::clamp(c.r, 0.0f, 1.0f) * d, fg = std::clamp(c.g, 0.0f, 1.0f) * d, fb = std::clamp(c.b, 0.0f, 1.0f) * d;
    const int32_t r0 = std::min(static_cast<int32_t>(fr), n - 2), g0 = std::min(static_cast<int32_t>(fg), n - 2),
                  b0 = std::min(static_cast<int32_t>(fb), n - 2);
    const float tr = fr - static_cast<float>(r0), tg = fg - static_cast<float>(g0), tb = fb - static_cast<float>(b0);
    const size_t sr = 4, sg = static_cast<size_t>(n) * 4, sb = static_cast<size_t>(n) * n * 4;
    const float* p = rgb.data() + static_cast<size_t>(r0) * sr + static_cast<size_t>(g0) * sg + static_cast<size_t>(b0) * sb;
    float out[4];
    for (int k = 0; k < 4; ++k) {
      const float c000 = p[k], c100 = p[sr + k], c010 = p[sg + k], c110 = p[sg + sr + k];
      const float c001 = p[sb + k], c101 = p[sb + sr + k], c011 = p[sb + sg + k], c111 = p[sb + sg + sr + k];
      const float x00 = c000 + (c100 - c000) * tr, x10 = c010 + (c110 - c010) * tr;
      const float x01 = c001 + (c101 - c001) * tr, x11 = c011 + (c111 - c011) * tr;
      const float y0 = x00 + (x10 - x00) * tg, y1 = x01 + (x11 - x01) * tg;
      out[k] = y0 + (y1 - y0) * tb;
    }
    return engine::Color(out[0], out[1], out[2], c.a);
  }
};
}  // namespace

void QvTKPostProcessMaterialControl::RegisterCompositionShader() {
  static const bool registered = [] {
    engine::Graphics::RegisterShader(kCompositionShader, [](const engine::BlitPass& p) {
      if (!p.source || !p.material) return;
      const engine::Material& m = *p.material;
      const engine::PixelBuffer& src = *p.source;
      // The part of the main texture the cameras drew into under dynamic resolution.
      engine::Vector4 crop = m.GetVector(engine::Material::PropertyToID("_UVScale"));
      if (crop.x <= 0.0f || crop.y <= 0.0f) crop = {1.0f, 1.0f, 0.0f, 0.0f};
      int32_t taps = 0;
      if (m.IsKeywordEnabled("_RadialBlur2")) taps = 2;
      else if (m.IsKeywordEnabled("_RadialBlur3")) taps = 3;
      else if (m.IsKeywordEnabled("_RadialBlur4")) taps = 4;
      else if (m.IsKeywordEnabled("_RadialBlur")) taps = 7;
      const engine::Vector4 blur = m.GetVector(engine::Material::PropertyToID("_RadialBlurParam"));
      const bool tint = m.IsKeywordEnabled("_ColorTintBrightnessVignette_ON");
      const engine::Vector4 tintColor = m.GetVector(engine::Material::PropertyToID("_ColorTint"));
      const float brightness = m.GetFloat("_Brightness");
      const engine::Vector4 vignette = m.GetVector(engine::Material::PropertyToID("_FastVignetteParams"));
      const bool constPlain = m.IsKeywordEnabled("_ConstScene3DLUTColorCorrection_ON");
      const bool constLerp = m.IsKeywordEnabled("_ConstScene3DLUTColorCorrectionWithLerpRatio_ON");
      const bool specialPlain = m.IsKeywordEnabled("_SpecialEffect3DLUTColorCorrection_ON");
      const bool specialLerp = m.IsKeywordEnabled("_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON");
      const std::shared_ptr<const engine::Texture3D> constVolume =
          constPlain || constLerp ? FindVolume(m.GetTexture("_ConstScene3DLUTClutTex")) : nullptr;
      const std::shared_ptr<const engine::Texture3D> specialVolume =
          specialPlain || specialLerp ? FindVolume(m.GetTexture("_SpecialEffect3DLUTClutTex")) : nullptr;
      PostProcessFoldedLookup lookup;
      if (constVolume || specialVolume)
        lookup.Build(constVolume.get(), std::clamp(m.GetFloat("_ConstScene3DLUTLerpRatio"), 0.0f, 1.0f), constLerp, specialVolume.get(),
                     std::clamp(m.GetFloat("_SpecialEffect3DLUTLerpRatio"), 0.0f, 1.0f), specialLerp);
      const engine::PixelBuffer* glow =
          m.IsKeywordEnabled("_ScreenBlendBloom") ? QvBloomDepthRTRenderer::FindBuffer(m.GetTexture("_BlurryGlowTex")) : nullptr;
      if (!p.target) return;
      engine::PixelBuffer& target = *p.target;
      const int32_t tw = target.width(), th = target.height();
      const int32_t sw = src.width(), sh = src.height();
      if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return;
      const bool blurOn = taps > 0 && blur.z > 0.0f;
      const float tapStep = blurOn ? blur.z * 0.1f / static_cast<float>(taps - 1) : 0.0f;
      const bool sharpened = vignette.z != 0.0f;
      // The source texels of each column and row are found once a pass (the bilinear read of
      // Graphics::Sample, over the cropped part).
      struct Axis {
        int32_t i0, i1;
        float t;
      };
      const auto axisAt = [](float coord, int32_t size) {
        const float f = std::clamp(coord * static_cast<float>(size) - 0.5f, 0.0f, static_cast<float>(size - 1));
        Axis a{static_cast<int32_t>(f), 0, 0.0f};
        a.i1 = std::min(a.i0 + 1, size - 1);
        a.t = f - static_cast<float>(a.i0);
        return a;
      };
      std::vector<Axis> columns(static_cast<size_t>(tw));
      std::vector<float> us(static_cast<size_t>(tw));
      for (int32_t x = 0; x < tw; ++x) {
        us[x] = (static_cast<float>(x) + 0.5f) / static_cast<float>(tw);
        columns[x] = axisAt(us[x] * crop.x, sw);
      }
      // The glow's texels likewise, over the same cropped part.
      std::vector<Axis> glowColumns;
      if (glow && glow->width() > 0 && glow->height() > 0) {
        glowColumns.resize(static_cast<size_t>(tw));
        for (int32_t x = 0; x < tw; ++x) glowColumns[x] = axisAt(us[x] * crop.x, glow->width());
      } else {
        glow = nullptr;
      }
      const engine::Color32* texels = src.pixels().data();
      for (int32_t y = 0; y < th; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(th);
        const float sv = v * crop.y;
        const Axis row = axisAt(sv, sh);
        const engine::Color32* r0 = texels + static_cast<size_t>(row.i0) * sw;
        const engine::Color32* r1 = texels + static_cast<size_t>(row.i1) * sw;
        engine::Color32* out = target.data() + static_cast<size_t>(y) * tw;
        const Axis glowRow = glow ? axisAt(sv, glow->height()) : Axis{0, 0, 0.0f};
        const engine::Color32* g0 = glow ? glow->pixels().data() + static_cast<size_t>(glowRow.i0) * glow->width() : nullptr;
        const engine::Color32* g1 = glow ? glow->pixels().data() + static_cast<size_t>(glowRow.i1) * glow->width() : nullptr;
        for (int32_t x = 0; x < tw; ++x) {
          const float u = us[x], su = u * crop.x;
          const Axis& col = columns[x];
          const engine::Color32 ca = r0[col.i0], cb = r0[col.i1], cc = r1[col.i0], cd = r1[col.i1];
          const float tx = col.t, ty = row.t;
          const auto mix = [tx, ty](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
            const float top = pa + (pb - pa) * tx, bottom = pc + (pd - pc) * tx;
            return (top + (bottom - top) * ty) / 255.0f;
          };
          engine::Color c(mix(ca.r, cb.r, cc.r, cd.r), mix(ca.g, cb.g, cc.g, cd.g), mix(ca.b, cb.b, cc.b, cd.b), mix(ca.a, cb.a, cc.a, cd.a));
          if (blurOn) {
            // Taps along the line to the blur's centre, each nearer by the intensity's share; the
            // nearest texel each, as the taps average anyway.
            float r = c.r, g = c.g, b = c.b;
            for (int32_t i = 1; i < taps; ++i) {
              const float k = tapStep * static_cast<float>(i);
              const float tu = su + (blur.x - su) * k, tv = sv + (blur.y - sv) * k;
              const int32_t ix = std::clamp(static_cast<int32_t>(tu * static_cast<float>(sw)), 0, sw - 1);
              const int32_t iy = std::clamp(static_cast<int32_t>(tv * static_cast<float>(sh)), 0, sh - 1);
              const engine::Color32 s32 = texels[static_cast<size_t>(iy) * sw + ix];
              r += s32.r / 255.0f;
              g += s32.g / 255.0f;
              b += s32.b / 255.0f;
            }
            const float n = static_cast<float>(taps);
            c = engine::Color(r / n, g / n, b / n, c.a);
          }
          if (tint) {
            // Darker away from the centre: the darkness scales the squared distance, the sharpness
            // raises it to a higher power.
            const float dx = u - vignette.x, dy = v - vignette.y;
            const float d2 = dx * dx + dy * dy;
            const float shaped = sharpened ? std::pow(d2, 1.0f + vignette.z * 10.0f) : d2;
            const float k = brightness * std::clamp(1.0f - vignette.w * shaped, 0.0f, 1.0f);
            c = engine::Color(c.r * tintColor.x * k, c.g * tintColor.y * k, c.b * tintColor.z * k, c.a * tintColor.w);
          }
          if (glow) {
            // The glow screens over the picture: bright where either is, never past white.
            const Axis& gc = glowColumns[x];
            const engine::Color32 ga = g0[gc.i0], gb = g0[gc.i1], gcc = g1[gc.i0], gd = g1[gc.i1];
            const auto gmix = [&gc, &glowRow](uint8_t pa, uint8_t pb, uint8_t pc, uint8_t pd) {
              const float top = pa + (pb - pa) * gc.t, bottom = pc + (pd - pc) * gc.t;
              return (top + (bottom - top) * glowRow.t) / 255.0f;
            };
            c = engine::Color(1.0f - (1.0f - c.r) * (1.0f - gmix(ga.r, gb.r, gcc.r, gd.r)),
                              1.0f - (1.0f - c.g) * (1.0f - gmix(ga.g, gb.g, gcc.g, gd.g)),
                              1.0f - (1.0f - c.b) * (1.0f - gmix(ga.b, gb.b, gcc.b, gd.b)), c.a);
          }
          if (lookup.n > 0) c = lookup.Apply(c);
          out[x] = engine::Color32::From(c);
        }
      }
    });
    return true;
  }();
  (void)registered;
}

QvTKPostProcessMaterialControl::ShockWave& QvTKPostProcessMaterialControl::TakeShockWaveSlot() {
  while (static_cast<int32_t>(shockWaves_.size()) >= kMaxShockWaves) shockWaves_.pop_front();
  int32_t slot = 0;
  for (; slot < kMaxShockWaves; ++slot) {
    const bool busy = std::any_of(shockWaves_.begin(), shockWaves_.end(), [slot](const ShockWave& w) { return w.slot == slot; });
    if (!busy) break;
  }
  ShockWave wave;
  wave.at = engine::Vector2(0.0f, 0.0f);
  wave.time = 0.0f;
  wave.slot = slot;
  wave.serial = nextSerial_++;
  shockWaves_.push_back(std::move(wave));
  return shockWaves_.back();
}

void QvTKPostProcessMaterialControl::CreateShockWaveUsingDirectNdcPos(const ShockWaveDataSet& data, engine::Vector2 ndc) {
  ShockWave& wave = TakeShockWaveSlot();
  wave.data = data;
  wave.at = ndc;
}

void QvTKPostProcessMaterialControl::CreateShockWave(engine::Vector3 worldPos, const ShockWaveDataSet& data) {
  ShockWave& wave = TakeShockWaveSlot();
  wave.data = data;
  wave.follow = worldPos;
  wave.at = QvConvertWorldPosToNdcPos(worldPos);
}

std::pair<int32_t, QvTKPostProcessMaterialControl::ShockWaveApply> QvTKPostProcessMaterialControl::CreateShockWaveControlledByCaller() {
  ShockWave& wave = TakeShockWaveSlot();
  wave.controlledByCaller = true;
  const uint64_t serial = wave.serial;
  std::weak_ptr<bool> alive = identity_.alive;
  ShockWaveApply apply = [this, alive, serial](engine::Vector3 worldPos, float intensity, float size, float width) {
    if (alive.expired()) return;
    for (ShockWave& w : shockWaves_) {
      if (w.serial != serial) continue;
      w.at = QvConvertWorldPosToNdcPos(worldPos);
      w.directIntensity = intensity;
      w.directSize = size;
      w.directWidth = width;
      return;
    }
  };
  return {wave.slot, std::move(apply)};
}

void QvTKPostProcessMaterialControl::RemoveShockWaveControlledByCaller(int32_t id) {
  shockWaves_.erase(std::remove_if(shockWaves_.begin(), shockWaves_.end(),
                                   [id](const ShockWave& w) { return w.slot == id && w.controlledByCaller; }),
                    shockWaves_.end());
}

void QvTKPostProcessMaterialControl::Create3DLUTCall(std::shared_ptr<const engine::Texture2D> target3DLUTTexture,
                                                     engine::AnimationCurve normalizedLerpCurve, float duration,
                                                     bool stopAllCurrentColorCorrectionAndStartThis) {
  if (specialEffectLookup_ && !stopAllCurrentColorCorrectionAndStartThis) {
    engine::Debug::Log(
        "color correction is still using, caller decided to abort. please wait until previous color correction finish");
    return;
  }
  specialEffectLUT2D_ = target3DLUTTexture;
  currentSpecialEffect3DLUTLerpRatio_ = 0.0f;
  specialLookupFailureSaid_ = false;
  specialEffectLookup_ = SpecialEffectLookup{std::move(target3DLUTTexture), std::move(normalizedLerpCurve), duration, 0.0f};
}

void QvTKPostProcessMaterialControl::CreateRadialBlur(const RadialBlurDataSet& data, engine::Vector3 worldPosition,
                                                      bool stopAllRadialBlurAndStartThis) {
  if (radialBlur_ && !stopAllRadialBlurAndStartThis) {
    engine::Debug::Log("radial blur is still using, caller decided to abort. please wait until previous radial blur finish");
    return;
  }
  radialBlur_ = RadialBlur{data, worldPosition, 0.0f};
}

void QvTKPostProcessMaterialControl::CreateColorTintBrightnessVignette(const ColorTintBrightnessVignetteDataSet& data,
                                                                       bool stopRunning) {
  if (colorTint_ && !stopRunning) {
    engine::Debug::Log(
        "ColorTintBrightnessVignett is still using, caller decided to abort. please wait until previous color correction finish");
    return;
  }
  colorTint_ = ColorTint{data, data.vignetteCenter, 0.0f};
}

void QvTKPostProcessMaterialControl::Advance(float deltaTime) {
  for (auto& wave : shockWaves_) {
    if (wave.controlledByCaller) continue;
    wave.time += deltaTime;
    // The ring follows its point when the camera moves.
    if (wave.follow) wave.at = QvConvertWorldPosToNdcPos(*wave.follow);
  }
  shockWaves_.erase(std::remove_if(shockWaves_.begin(), shockWaves_.end(),
                                   [](const ShockWave& w) { return !w.controlledByCaller && w.time >= w.data.duration; }),
                    shockWaves_.end());
  if (specialEffectLookup_) {
    // The end is tested before the step, so the last step may read the curve a little past 1.
    SpecialEffectLookup& lookup = *specialEffectLookup_;
    if (lookup.time >= lookup.duration) {
      specialEffectLookup_.reset();
      currentSpecialEffect3DLUTLerpRatio_ = 0.0f;
    } else {
      lookup.time += deltaTime;
      currentSpecialEffect3DLUTLerpRatio_ =
          std::clamp(lookup.normalizedLerpCurve.Evaluate(lookup.duration > 0.0f ? lookup.time / lookup.duration : 1.0f), 0.0f, 1.0f);
    }
  }
  if (radialBlur_) {
    radialBlur_->time += deltaTime;
    if (radialBlur_->time >= radialBlur_->data.duration) radialBlur_.reset();
  }
  if (colorTint_) {
    colorTint_->time += deltaTime;
    if (colorTint_->time >= colorTint_->data.duration) colorTint_.reset();
  }
}

float QvTKPostProcessMaterialControl::Strength(const ShockWave& wave) {
  if (wave.controlledByCaller) return wave.directIntensity;
  return wave.data.intensity * wave.data.intensityCurve.Evaluate(wave.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const RadialBlur& blur) {
  return blur.data.intensity * blur.data.intensityCurve.Evaluate(blur.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const ColorTint& tint) {
  return tint.data.effectStrength.Evaluate(tint.Progress());
}

engine::Vector2 QvConvertWorldPosToNdcPos(engine::Vector3 worldPos) {
  engine::Camera* camera = nullptr;
  if (CB_Camera* battle = CB_Camera::Instance()) camera = battle->mainCamera.Get();
  if (!camera) {
    if (Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance())
      if (QvGeneralPostProcessFramework* framework = manager->postprocesFrameworkScript()) camera = framework->Cam();
  }
  if (!camera) {
    static bool said = false;
    if (!said) engine::Debug::LogWarning("Post-process effect: no camera to place a world position, the screen's centre is used");
    said = true;
    return engine::Vector2(0.0f, 0.0f);
  }
  // The whole screen, not the part dynamic resolution draws into, so the point matches the picture
  // the composition stretches over the screen.
  const engine::Rect saved = camera->rect();
  camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
  const engine::Vector3 viewport = camera->WorldToViewportPoint(worldPos);
  camera->rect(saved);
  return engine::Vector2(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
}

Qv_PostProcessManager* Qv_PostProcessManager::Instance() { return g_instance.Get(); }

QvGeneralPostProcessFramework* Qv_PostProcessManager::postprocesFrameworkScript() {
  if (!framework_.Get()) {
    QvGeneralPostProcessFramework* found = gameObject() ? gameObject()->GetComponent<QvGeneralPostProcessFramework>() : nullptr;
    if (!found) {
      auto all = engine::GameObject::FindObjectsOfType<QvGeneralPostProcessFramework>();
      if (!all.empty()) found = all.front();
    }
    framework_ = found;
  }
  return framework_.Get();
}

namespace {
template <class T>
T* PostProcessTarget(T* found, const char* name) {
  if (!found) engine::Debug::LogWarning(std::string("Qv_PostProcessManager: no ") + name);
  return found;
}
}  // namespace

void Qv_PostProcessManager::ToggleWholePostProcess(bool shouldTurnOn) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework")) f->togglePostProcess = shouldTurnOn;
}

void Qv_PostProcessManager::ToggleCopyMainRT(bool shouldTurnOn) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework")) f->allowRelyMainRTRendering = shouldTurnOn;
}

void Qv_PostProcessManager::Toggle3DColorCorrection(bool shouldTurnOn) { materialScript.allowColorCorrection = shouldTurnOn; }

void Qv_PostProcessManager::EnableBloom(bool shouldGlowOn) {
  if (auto* b = PostProcessTarget(QvBloomDepthRTRenderer::Instance(), "QvBloomDepthRTRenderer")) b->allowBloomRender = shouldGlowOn;
}

void Qv_PostProcessManager::renderFinalBlitApplyBloom(bool toggleUIPassValue) {
  if (auto* b = PostProcessTarget(QvBloomDepthRTRenderer::Instance(), "QvBloomDepthRTRenderer"))
    b->allowRenderBloomFinalBlitApply = toggleUIPassValue;
}

void Qv_PostProcessManager::SetVertexShockWave(bool toggleUIPassValue) {
  if (auto* f = PostProcessTarget(postprocesFrameworkScript(), "QvGeneralPostProcessFramework"))
    f->allowFinalBlitUseMxNPlane = toggleUIPassValue;
  materialScript.toggleVertexShockWave = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflection(bool toggleUIPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->allowRenderPlanarReflection = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflectionBufferRTDownSample(int32_t toggleSliderPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->planarReflectionDownSample = toggleSliderPassValue;
}

void Qv_PostProcessManager::Awake() { g_instance = engine::Ref<Qv_PostProcessManager>(this); }

void Qv_PostProcessManager::OnDestroy() {
  if (g_instance.Get() == this) g_instance.Reset();
}

void Qv_PostProcessManager::Update() { materialScript.Advance(engine::Time::unscaledDeltaTime()); }

void Qv_PostProcessManager::LateUpdate() { materialScript.WriteMaterial(); }
