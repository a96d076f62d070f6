#include "graphics/postprocess/Qv_PostProcessManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/render/RenderTarget.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "engine/app/Screen.h"
#include "engine/render/Graphics.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_3DLUTResources.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "graphics/scene/IQvBattleView.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"

CLIENT_REGISTER_COMPONENT(Qv_PostProcessManager);
CLIENT_REGISTER_COMPONENT(QvTKPostProcessMaterialControl);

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
                                            "_SpecialEffect3DLUTColorCorrectionWithLerpRatio_ON",
                                            "_VertexShockWaveDistortion",
                                            "_VertexShockWaveDistortion2",
                                            "_VertexShockWaveDistortion4"};
const char* const kShockWavePositionNames[] = {"_ExplosionPosition0", "_ExplosionPosition1", "_ExplosionPosition2", "_ExplosionPosition3"};
const char* const kShockWaveParamNames[] = {"_distortionParam0", "_distortionParam1", "_distortionParam2", "_distortionParam3"};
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
  shader = kCompositionShader;
  Mat()->name("QvTKPostProcessComposition");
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

void QvTKPostProcessMaterialControl::Awake() {
  // The manager beside it; else the scene's, unless that one already has the control of a camera
  // of its own.
  Qv_PostProcessManager* manager = GetComponent<Qv_PostProcessManager>();
  if (!manager)
    if (Qv_PostProcessManager* scene = Qv_PostProcessManager::Instance(); scene && !scene->postprocessMaterialScript) manager = scene;
  if (manager) manager->postprocessMaterialScript = engine::Ref<QvTKPostProcessMaterialControl>(this);
}

void QvTKPostProcessMaterialControl::OnDestroy() {
  // The managers it may have joined forget it now, not only once it is freed.
  for (Qv_PostProcessManager* manager : {GetComponent<Qv_PostProcessManager>(), Qv_PostProcessManager::Instance()})
    if (manager && manager->postprocessMaterialScript.Get() == this) manager->postprocessMaterialScript.Reset();
}

void QvTKPostProcessMaterialControl::Update() { Advance(engine::Time::deltaTime()); }

void QvTKPostProcessMaterialControl::LateUpdate() { WriteMaterial(); }

void QvTKPostProcessMaterialControl::Start() {
  PassNum(0);
  QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current();
  if (!dynamic || resolutionSubscription_.remove) return;
  const int id = dynamic->afterUpdateScaleValue.Add([this] { UpdateRadialBlurParam(); });
  resolutionSubscription_.remove = [manager = engine::Ref<QvDynamicResolutionManager>(dynamic), id] {
    if (QvDynamicResolutionManager* m = manager.Get()) m->afterUpdateScaleValue.Remove(id);
  };
}

void QvTKPostProcessMaterialControl::UpdateRadialBlurParam() {
  if (!radialBlur_) return;
  const engine::Vector2 ndc = QvConvertWorldPosToNdcPos(radialBlur_->at);
  float xScale = 1.0f, yScale = 1.0f;
  if (const QvDynamicResolutionManager* dynamic = QvDynamicResolutionManager::Current()) {
    xScale = dynamic->XScale();
    yScale = dynamic->YScale();
  }
  const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) : 1.0f;
  CompositionMaterial().SetVector("_RadialBlurParam", {(ndc.x + 1.0f) * 0.5f * xScale, (ndc.y + 1.0f) * 0.5f * yScale,
                                                       std::max(0.0f, Strength(*radialBlur_)), aspect});
}

void QvTKPostProcessMaterialControl::WriteMaterial() {
  engine::Material& m = CompositionMaterial();
  // The plane's variant by the number of busy slots; three use the four-wave variant (the shader
  // has none for three).
  m.DisableKeyword("_VertexShockWaveDistortion");
  m.DisableKeyword("_VertexShockWaveDistortion2");
  m.DisableKeyword("_VertexShockWaveDistortion4");
  if (toggleVertexShockWave && isShockWaveAffectingRenderingNow()) {
    const int32_t count = shockWaveCountNeededInShader();
    m.EnableKeyword(count >= 3 ? "_VertexShockWaveDistortion4" : count == 2 ? "_VertexShockWaveDistortion2" : "_VertexShockWaveDistortion");
    // The busy slots packed from the first entry in slot order. The entries past them are emptied:
    // the four-wave variant also draws three waves, and a stale fourth entry would show a wave
    // that has ended.
    std::vector<const ShockWave*> bySlot;
    for (const ShockWave& w : shockWaves_) bySlot.push_back(&w);
    std::sort(bySlot.begin(), bySlot.end(), [](const ShockWave* a, const ShockWave* b) { return a->slot < b->slot; });
    for (size_t i = 0; i < static_cast<size_t>(kMaxShockWaves); ++i) {
      const bool busy = i < bySlot.size();
      m.SetVector(kShockWavePositionNames[i], busy ? engine::Vector4{bySlot[i]->at.x, bySlot[i]->at.y, 0.0f, 0.0f} : engine::Vector4{});
      m.SetVector(kShockWaveParamNames[i], busy ? ShockWaveDistortion(*bySlot[i]) : engine::Vector4{});
    }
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
      UpdateRadialBlurParam();
      m.EnableKeyword(keyword);
    }
  }

  // A device that cannot sample volumes draws no colour lookup; the per-scene keywords keep their state.
  if (!allowColorCorrection || !engine::GraphicsDevice::supports3DTextures()) {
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

bool QvTKPostProcessMaterialControl::isScreenMxNPlaneNeeded() const {
  return isShockWaveAffectingRenderingNow() || CompositionMaterial().IsKeywordEnabled("_ColorTintBrightnessVignette_ON");
}

engine::Vector4 QvTKPostProcessMaterialControl::ShockWaveDistortion(const ShockWave& wave) {
  const float aspect = engine::Screen::height() > 0
                           ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                           : 1.0f;
  if (wave.controlledByCaller) return {wave.directIntensity, wave.directSize, wave.directWidth, aspect};
  const float t = wave.Progress();
  return {Strength(wave), wave.data.radiusCurve.Evaluate(t) * wave.data.size, wave.data.widthCurve.Evaluate(t) * wave.data.width, aspect};
}

engine::Vector2 QvTKPostProcessMaterialControl::ShockWaveVertexOffset(const engine::Material& material, int32_t count, engine::Vector2 ndc) {
  engine::Vector2 offset(0.0f, 0.0f);
  for (int32_t i = 0; i < std::min(count, kMaxShockWaves); ++i) {
    const engine::Vector4 at = material.GetVector(engine::Material::PropertyToID(kShockWavePositionNames[i]));
    const engine::Vector4 d = material.GetVector(engine::Material::PropertyToID(kShockWaveParamNames[i]));
    const float intensity = d.x, radius = d.y, width = d.z, aspect = d.w > 0.0f ? d.w : 1.0f;
    if (intensity == 0.0f || width <= 0.0f) continue;
    // Measured on the screen as it shows (x widened by the aspect), so the ring is round.
    const float dx = (ndc.x - at.x) * aspect, dy = ndc.y - at.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= 1e-6f) continue;
    // A ring `width` wide on each side of the radius pushes the plane outward, most at the radius.
    const float ring = 1.0f - std::abs(distance - radius) / width;
    if (ring <= 0.0f) continue;
    const float push = intensity * ring / distance;
    offset.x += dx * push / aspect;
    offset.y += dy * push;
  }
  return offset;
}

bool QvTKPostProcessMaterialControl::isCompositionNeeded() const {
  for (const char* k : kCompositionKeywords)
    if (CompositionMaterial().IsKeywordEnabled(k)) return true;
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

  // A colour through the volume: trilinear in red, green and blue (clamped to 0..1, a NaN read as
  // 0), the alpha kept.
  engine::lanes::F4 Apply(engine::lanes::F4 c) const {
    namespace lanes = engine::lanes;
    const float d = static_cast<float>(n - 1);
    const lanes::F4 f = lanes::Clamp01OrZero(c) * lanes::Splat(d);
    const lanes::I4 whole = __builtin_convertvector(f, lanes::I4);
    const lanes::I4 last{n - 2, n - 2, n - 2, n - 2};
    const lanes::I4 i = whole - ((whole > last) & (whole - last));  // at most the last but one
    const lanes::F4 t = f - lanes::Float(i);
    const size_t sr = 4, sg = static_cast<size_t>(n) * 4, sb = static_cast<size_t>(n) * n * 4;
    const float* p = rgb.data() + static_cast<size_t>(i[0]) * sr + static_cast<size_t>(i[1]) * sg + static_cast<size_t>(i[2]) * sb;
    const auto at = [p](size_t offset) {
      lanes::F4 v;
      std::memcpy(&v, p + offset, sizeof v);
      return v;
    };
    const lanes::F4 tr = lanes::Splat(t[0]), tg = lanes::Splat(t[1]), tb = lanes::Splat(t[2]);
    const lanes::F4 c000 = at(0), c100 = at(sr), c010 = at(sg), c110 = at(sg + sr);
    const lanes::F4 c001 = at(sb), c101 = at(sb + sr), c011 = at(sb + sg), c111 = at(sb + sg + sr);
    const lanes::F4 x00 = c000 + (c100 - c000) * tr, x10 = c010 + (c110 - c010) * tr;
    const lanes::F4 x01 = c001 + (c101 - c001) * tr, x11 = c011 + (c111 - c011) * tr;
    const lanes::F4 y0 = x00 + (x10 - x00) * tg, y1 = x01 + (x11 - x01) * tg;
    return lanes::WithAlphaOf(y0 + (y1 - y0) * tb, c);
  }
};

// The folded volume of the last composition, built again only when a volume or a blend changed:
// the per-scene lookup alone stays the same for a whole scene. The volumes are held, so a key's
// address cannot be taken by another volume meanwhile.
struct PostProcessFoldedLookupCache {
  std::shared_ptr<const engine::Texture3D> first, second;
  float firstRatio = 0.0f, secondRatio = 0.0f;
  bool firstLerp = false, secondLerp = false;
  bool built = false;
  PostProcessFoldedLookup folded;
};

const PostProcessFoldedLookup& PostProcessFoldedFor(const std::shared_ptr<const engine::Texture3D>& first, float firstRatio,
                                                    bool firstLerp, const std::shared_ptr<const engine::Texture3D>& second,
                                                    float secondRatio, bool secondLerp) {
  static PostProcessFoldedLookupCache cache;
  if (!first && !second) {
    static const PostProcessFoldedLookup none;
    return none;
  }
  const bool same = cache.built && cache.first == first && cache.second == second && cache.firstRatio == firstRatio &&
                    cache.secondRatio == secondRatio && cache.firstLerp == firstLerp && cache.secondLerp == secondLerp;
  if (!same) {
    cache.folded.Build(first.get(), firstRatio, firstLerp, second.get(), secondRatio, secondLerp);
    cache.first = first;
    cache.second = second;
    cache.firstRatio = firstRatio;
    cache.secondRatio = secondRatio;
    cache.firstLerp = firstLerp;
    cache.secondLerp = secondLerp;
    cache.built = true;
  }
  return cache.folded;
}

// What the first sweep of a row reads: everything after the picture's own bilinear read (the
// radial blur's taps, the tint and vignette, the glow), the same for the plain and the wide form.
struct CompositionRow {
  int32_t width = 0;
  const float* us = nullptr;  // each column's u
  // The picture's two rows, the columns' texels and the place between the rows.
  const engine::Color32* r0 = nullptr;
  const engine::Color32* r1 = nullptr;
  const engine::SampleAxis* columns = nullptr;
  float rowT = 0.0f;
  // The blur's taps past the pixel itself: each tap's row, and per column each tap's column.
  int32_t extraTaps = 0;
  const engine::Color32* const* tapRows = nullptr;
  const int32_t* tapColumns = nullptr;
  float tapCount = 1.0f;
  bool tint = false, sharpened = false;
  engine::lanes::F4 tintLanes{};
  float brightness = 0.0f, vignetteX = 0.0f, vignetteZ = 0.0f, vignetteW = 0.0f, dy = 0.0f;
  // The glow's rows and columns; no glow without g0.
  const engine::Color32* g0 = nullptr;
  const engine::Color32* g1 = nullptr;
  const engine::SampleAxis* glowColumns = nullptr;
  float glowT = 0.0f;

  // The tint's factor at column u: darker away from the centre, where the darkness scales the
  // squared distance and the sharpness raises it to a higher power.
  float Darkening(float u) const {
    const float dx = u - vignetteX;
    const float d2 = dx * dx + dy * dy;
    const float shaped = sharpened ? std::pow(d2, 1.0f + vignetteZ * 10.0f) : d2;
    return brightness * std::clamp(1.0f - vignetteW * shaped, 0.0f, 1.0f);
  }

  // The blur, tint and glow over the picture's colour c at column x.
  engine::lanes::F4 Finish(int32_t x, engine::lanes::F4 c) const {
    namespace lanes = engine::lanes;
    const lanes::F4 one = lanes::Splat(1.0f);
    if (extraTaps > 0) {
      // Taps along the line to the blur's centre, each nearer by the intensity's share; the
      // nearest texel each, as the taps average anyway. Their bytes add up exactly as whole
      // numbers and are scaled once.
      const int32_t* tapColumn = tapColumns + static_cast<size_t>(x) * extraTaps;
      lanes::I4 taken{0, 0, 0, 0};
      for (int32_t i = 0; i < extraTaps; ++i) taken = taken + lanes::Bytes(tapRows[i][tapColumn[i]]);
      c = lanes::WithAlphaOf((c + lanes::Float(taken) / lanes::Splat(255.0f)) / lanes::Splat(tapCount), c);
    }
    if (tint) {
      const float k = Darkening(us[x]);
      c = c * tintLanes * lanes::F4{k, k, k, 1.0f};
    }
    if (g0) {
      // The glow screens over the picture: bright where either is, never past white.
      const lanes::F4 g = lanes::Bilinear(g0, g1, glowColumns[x], glowT);
      c = lanes::WithAlphaOf(one - (one - c) * (one - g), c);
    }
    return c;
  }
};

// The wide form: two pixels in the two halves of eight lanes, each half doing exactly the
// arithmetic of the plain form in the same order, so that both give the same bytes. Only built for
// x86, and only run where the CPU has AVX2 (see engine::lanes::WideLanes).
#if defined(__x86_64__) || defined(__i386__)
#define CLIENT_COMPOSITION_WIDE 1
// gcc takes the target for the whole namespace by its pragma; clang by an attribute on each function.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace wide {
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));

inline F8 Splat8(float v) { return F8{v, v, v, v, v, v, v, v}; }
inline F8 Halves(float lo, float hi) { return F8{lo, lo, lo, lo, hi, hi, hi, hi}; }
inline F8 Float8(I8 v) { return __builtin_convertvector(v, F8); }
// Four floats from lo in the low half and four from hi in the high half.
inline F8 Load2(const float* lo, const float* hi) { return reinterpret_cast<F8>(_mm256_loadu2_m128(hi, lo)); }
// Both colours' bytes as whole numbers, the first in the low half.
inline I8 Bytes2(engine::Color32 a, engine::Color32 b) {
  const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(std::bit_cast<int32_t>(a)), _mm_cvtsi32_si128(std::bit_cast<int32_t>(b)));
  return reinterpret_cast<I8>(_mm256_cvtepu8_epi32(both));
}
inline F8 WithAlphaOf8(F8 a, F8 b) { return reinterpret_cast<F8>(_mm256_blend_ps(reinterpret_cast<__m256>(a), reinterpret_cast<__m256>(b), 0x88)); }
// As lanes::Clamp01OrZero: the maximum gives its second operand when either is NaN.
inline F8 Clamp01OrZero8(F8 v) {
  return reinterpret_cast<F8>(_mm256_min_ps(_mm256_max_ps(reinterpret_cast<__m256>(v), _mm256_setzero_ps()), _mm256_set1_ps(1.0f)));
}
inline F8 Bilinear2(const engine::Color32* row0, const engine::Color32* row1, const engine::SampleAxis& ca, const engine::SampleAxis& cb,
                    float rowT) {
  const I8 a = Bytes2(row0[ca.i0], row0[cb.i0]), b = Bytes2(row0[ca.i1], row0[cb.i1]);
  const I8 c = Bytes2(row1[ca.i0], row1[cb.i0]), d = Bytes2(row1[ca.i1], row1[cb.i1]);
  const F8 tx = Halves(ca.t, cb.t);
  const F8 top = Float8(a) + Float8(b - a) * tx, bottom = Float8(c) + Float8(d - c) * tx;
  return (top + (bottom - top) * Splat8(rowT)) / Splat8(255.0f);
}
// As lanes::ToBytes, for both halves.
inline void ToBytes2(F8 v, engine::Color32* out) {
  const F8 m = Clamp01OrZero8(v) * Splat8(255.0f);
  const I8 whole = __builtin_convertvector(m, I8);
  const F8 fraction = m - Float8(whole);
  const I8 rounded = whole - (fraction >= Splat8(0.5f));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(reinterpret_cast<__m256i>(rounded), zero), zero);
  // The two colours' bytes side by side, stored at once.
  const __m256i both = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
  static_assert(sizeof(engine::Color32) == 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(both));
}

// The first sweep of a row whose pixels read the picture where they stand, two pixels a step;
// the number of pixels done (an odd last one is left to the plain form).
int32_t ShadeRowInPairs(const CompositionRow& row, engine::lanes::F4* out) {
  const int32_t pairs = row.width & ~1;
  const F8 one = Splat8(1.0f), byteScale = Splat8(255.0f), tapCount = Splat8(row.tapCount);
  const F8 tint = __builtin_shufflevector(row.tintLanes, row.tintLanes, 0, 1, 2, 3, 0, 1, 2, 3);
  for (int32_t x = 0; x < pairs; x += 2) {
    F8 c = Bilinear2(row.r0, row.r1, row.columns[x], row.columns[x + 1], row.rowT);
    if (row.extraTaps > 0) {
      const int32_t* ta = row.tapColumns + static_cast<size_t>(x) * row.extraTaps;
      const int32_t* tb = ta + row.extraTaps;
      I8 taken{};
      for (int32_t i = 0; i < row.extraTaps; ++i) taken = taken + Bytes2(row.tapRows[i][ta[i]], row.tapRows[i][tb[i]]);
      c = WithAlphaOf8((c + Float8(taken) / byteScale) / tapCount, c);
    }
    if (row.tint) {
      const float ka = row.Darkening(row.us[x]), kb = row.Darkening(row.us[x + 1]);
      c = c * tint * F8{ka, ka, ka, 1.0f, kb, kb, kb, 1.0f};
    }
    if (row.g0) {
      const F8 g = Bilinear2(row.g0, row.g1, row.glowColumns[x], row.glowColumns[x + 1], row.glowT);
      c = WithAlphaOf8(one - (one - c) * (one - g), c);
    }
    std::memcpy(out + x, &c, sizeof c);
  }
  return pairs;
}

// The folded lookup over a row's colours, two pixels a step, as PostProcessFoldedLookup::Apply
// does one; the number of pixels done.
int32_t LookupInPairs(const PostProcessFoldedLookup& lookup, const engine::lanes::F4* in, engine::Color32* out, int32_t count) {
  const int32_t pairs = count & ~1;
  const int32_t n = lookup.n;
  const F8 d = Splat8(static_cast<float>(n - 1));
  const I8 last{n - 2, n - 2, n - 2, n - 2, n - 2, n - 2, n - 2, n - 2};
  const size_t sr = 4, sg = static_cast<size_t>(n) * 4, sb = static_cast<size_t>(n) * n * 4;
  const float* base = lookup.rgb.data();
  for (int32_t x = 0; x < pairs; x += 2) {
    F8 c;
    std::memcpy(&c, in + x, sizeof c);
    const F8 f = Clamp01OrZero8(c) * d;
    const I8 whole = __builtin_convertvector(f, I8);
    const I8 i = whole - ((whole > last) & (whole - last));  // at most the last but one
    const F8 t = f - Float8(i);
    const float* pa = base + static_cast<size_t>(i[0]) * sr + static_cast<size_t>(i[1]) * sg + static_cast<size_t>(i[2]) * sb;
    const float* pb = base + static_cast<size_t>(i[4]) * sr + static_cast<size_t>(i[5]) * sg + static_cast<size_t>(i[6]) * sb;
    const F8 tr = __builtin_shufflevector(t, t, 0, 0, 0, 0, 4, 4, 4, 4);
    const F8 tg = __builtin_shufflevector(t, t, 1, 1, 1, 1, 5, 5, 5, 5);
    const F8 tb = __builtin_shufflevector(t, t, 2, 2, 2, 2, 6, 6, 6, 6);
    const F8 c000 = Load2(pa, pb), c100 = Load2(pa + sr, pb + sr), c010 = Load2(pa + sg, pb + sg), c110 = Load2(pa + sg + sr, pb + sg + sr);
    const F8 c001 = Load2(pa + sb, pb + sb), c101 = Load2(pa + sb + sr, pb + sb + sr);
    const F8 c011 = Load2(pa + sb + sg, pb + sb + sg), c111 = Load2(pa + sb + sg + sr, pb + sb + sg + sr);
    const F8 x00 = c000 + (c100 - c000) * tr, x10 = c010 + (c110 - c010) * tr;
    const F8 x01 = c001 + (c101 - c001) * tr, x11 = c011 + (c111 - c011) * tr;
    const F8 y0 = x00 + (x10 - x00) * tg, y1 = x01 + (x11 - x01) * tg;
    ToBytes2(WithAlphaOf8(y0 + (y1 - y0) * tb, c), out + x);
  }
  return pairs;
}
}  // namespace wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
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
      const PostProcessFoldedLookup& lookup =
          PostProcessFoldedFor(constVolume, std::clamp(m.GetFloat("_ConstScene3DLUTLerpRatio"), 0.0f, 1.0f), constLerp, specialVolume,
                               std::clamp(m.GetFloat("_SpecialEffect3DLUTLerpRatio"), 0.0f, 1.0f), specialLerp);
      const engine::PixelBuffer* glow =
          m.IsKeywordEnabled("_ScreenBlendBloom") ? QvBloomDepthRTRenderer::FindBuffer(m.GetTexture("_BlurryGlowTex")) : nullptr;
      if (!p.target) return;
      engine::PixelBuffer& target = *p.target;
      const int32_t tw = target.width(), th = target.height();
      const int32_t sw = src.width(), sh = src.height();
      if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return;
      // The waves move the plane's vertices; each pixel reads the picture where the moved plane
      // brought it from, the shift mixed between the four vertices of its cell as a rasteriser
      // would. Drawn on the plain quad (no plane size) nothing moves.
      const int32_t waveCount = m.IsKeywordEnabled("_VertexShockWaveDistortion4")   ? 4
                                : m.IsKeywordEnabled("_VertexShockWaveDistortion2") ? 2
                                : m.IsKeywordEnabled("_VertexShockWaveDistortion")  ? 1
                                                                                    : 0;
      const engine::Vector4 planeSize = m.GetVector(engine::Material::PropertyToID("_MxNPlaneSize"));
      const int32_t pw = static_cast<int32_t>(planeSize.x), ph = static_cast<int32_t>(planeSize.y);
      const bool displaced = waveCount > 0 && pw >= 2 && ph >= 2;
      std::vector<engine::Vector2> planeShift;  // per vertex, in texture units of the target
      if (displaced) {
        planeShift.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph));
        for (int32_t row = 0; row < ph; ++row)
          for (int32_t col = 0; col < pw; ++col) {
            const engine::Vector2 ndc((static_cast<float>(col) / static_cast<float>(pw - 1) - 0.5f) * 2.0f,
                                      (static_cast<float>(row) / static_cast<float>(ph - 1) - 0.5f) * 2.0f);
            const engine::Vector2 o = ShockWaveVertexOffset(m, waveCount, ndc);
            planeShift[static_cast<size_t>(row) * pw + col] = engine::Vector2(o.x * 0.5f, o.y * 0.5f);
          }
      }
      const bool blurOn = taps > 0 && blur.z > 0.0f;
      const float tapStep = blurOn ? blur.z * 0.1f / static_cast<float>(taps - 1) : 0.0f;
      const bool sharpened = vignette.z != 0.0f;
      // The source texels of each column and row are found once a pass (the bilinear read of
      // Graphics::Sample, over the cropped part); the four channels are worked on at once.
      namespace lanes = engine::lanes;
      using engine::Graphics;
      std::vector<engine::SampleAxis> columns(static_cast<size_t>(tw));
      std::vector<float> us(static_cast<size_t>(tw));
      for (int32_t x = 0; x < tw; ++x) {
        us[x] = (static_cast<float>(x) + 0.5f) / static_cast<float>(tw);
        columns[x] = Graphics::SampleAxisAt(us[x] * crop.x, sw);
      }
      // The glow's texels likewise, over the same cropped part.
      std::vector<engine::SampleAxis> glowColumns;
      if (glow && glow->width() > 0 && glow->height() > 0) {
        glowColumns.resize(static_cast<size_t>(tw));
        for (int32_t x = 0; x < tw; ++x) glowColumns[x] = Graphics::SampleAxisAt(us[x] * crop.x, glow->width());
      } else {
        glow = nullptr;
      }
      // The radial blur's taps four at a time: tap i lies tapStep × i of the way to the centre.
      const int32_t tapGroups = blurOn ? (taps - 1 + 3) / 4 : 0;
      lanes::F4 tapShares[2];
      for (int32_t group = 0; group < tapGroups; ++group)
        for (int32_t lane = 0; lane < 4; ++lane) tapShares[group][lane] = tapStep * static_cast<float>(1 + group * 4 + lane);
      const lanes::F4 blurX = lanes::Splat(blur.x), blurY = lanes::Splat(blur.y);
      const lanes::F4 sourceW = lanes::Splat(static_cast<float>(sw)), sourceH = lanes::Splat(static_cast<float>(sh));
      const lanes::I4 zero4{0, 0, 0, 0}, lastX{sw - 1, sw - 1, sw - 1, sw - 1}, lastY{sh - 1, sh - 1, sh - 1, sh - 1};
      // A tap's column follows from the pixel's column alone and its row from the pixel's row
      // alone, so the nearest texel of each tap is found once a column and once a row, not once a
      // pixel.
      const int32_t extraTaps = blurOn ? taps - 1 : 0;
      const auto tapTexels = [&](float coord, lanes::F4 centre, lanes::F4 size, lanes::I4 last, int32_t* into) {
        const lanes::F4 at = lanes::Splat(coord);
        for (int32_t group = 0, i = 0; group < tapGroups; ++group) {
          lanes::I4 index = __builtin_convertvector((at + (centre - at) * tapShares[group]) * size, lanes::I4);
          index = lanes::ClampInt(index, zero4, last);
          for (int32_t lane = 0; lane < 4 && i < extraTaps; ++lane, ++i) into[i] = index[lane];
        }
      };
      std::vector<int32_t> tapColumns(static_cast<size_t>(extraTaps) * static_cast<size_t>(tw));
      for (int32_t x = 0; x < tw && extraTaps > 0; ++x)
        tapTexels(us[x] * crop.x, blurX, sourceW, lastX, tapColumns.data() + static_cast<size_t>(x) * extraTaps);
      // A row is worked in two sweeps: everything before the lookup, then the lookup, whose reads
      // of its volume overlap better in a loop of their own.
      std::vector<lanes::F4> rowColours(static_cast<size_t>(tw));
      const engine::Color32* texels = src.pixels().data();
      [[maybe_unused]] const bool wideLanes = lanes::WideLanes();
      CompositionRow rowWork;
      rowWork.width = tw;
      rowWork.us = us.data();
      rowWork.columns = columns.data();
      rowWork.extraTaps = extraTaps;
      rowWork.tapColumns = tapColumns.data();
      rowWork.tapCount = static_cast<float>(taps);
      rowWork.tint = tint;
      rowWork.sharpened = sharpened;
      rowWork.tintLanes = lanes::F4{tintColor.x, tintColor.y, tintColor.z, tintColor.w};
      rowWork.brightness = brightness;
      rowWork.vignetteX = vignette.x;
      rowWork.vignetteZ = vignette.z;
      rowWork.vignetteW = vignette.w;
      rowWork.glowColumns = glow ? glowColumns.data() : nullptr;
      for (int32_t y = 0; y < th; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(th);
        const float sv = v * crop.y;
        const engine::SampleAxis row = Graphics::SampleAxisAt(sv, sh);
        const engine::Color32* r0 = texels + static_cast<size_t>(row.i0) * sw;
        const engine::Color32* r1 = texels + static_cast<size_t>(row.i1) * sw;
        engine::Color32* out = target.data() + static_cast<size_t>(y) * tw;
        const engine::SampleAxis glowRow = glow ? Graphics::SampleAxisAt(sv, glow->height()) : engine::SampleAxis{};
        int32_t tapRowIndex[7] = {};
        const engine::Color32* tapRows[7] = {};
        if (extraTaps > 0) tapTexels(sv, blurY, sourceH, lastY, tapRowIndex);
        for (int32_t i = 0; i < extraTaps; ++i) tapRows[i] = texels + static_cast<size_t>(tapRowIndex[i]) * sw;
        rowWork.r0 = r0;
        rowWork.r1 = r1;
        rowWork.rowT = row.t;
        rowWork.tapRows = tapRows;
        rowWork.dy = v - vignette.y;
        rowWork.g0 = glow ? glow->pixels().data() + static_cast<size_t>(glowRow.i0) * glow->width() : nullptr;
        rowWork.g1 = glow ? glow->pixels().data() + static_cast<size_t>(glowRow.i1) * glow->width() : nullptr;
        rowWork.glowT = glowRow.t;
        int32_t x = 0;
#if CLIENT_COMPOSITION_WIDE
        if (wideLanes && !displaced) x = wide::ShadeRowInPairs(rowWork, rowColours.data());
#endif
        // This row's place between two rows of the plane.
        const float planeY = displaced ? std::clamp(v * static_cast<float>(ph - 1), 0.0f, static_cast<float>(ph - 1)) : 0.0f;
        const int32_t planeRow = displaced ? std::min(static_cast<int32_t>(planeY), ph - 2) : 0;
        const float planeRowT = planeY - static_cast<float>(planeRow);
        for (; x < tw; ++x) {
          const float u = us[x];
          lanes::F4 c;
          engine::Vector2 shift(0.0f, 0.0f);
          if (displaced) {
            const float planeX = std::clamp(u * static_cast<float>(pw - 1), 0.0f, static_cast<float>(pw - 1));
            const int32_t planeCol = std::min(static_cast<int32_t>(planeX), pw - 2);
            const float tx = planeX - static_cast<float>(planeCol);
            const engine::Vector2* s0 = planeShift.data() + static_cast<size_t>(planeRow) * pw + planeCol;
            const engine::Vector2* s1 = s0 + pw;
            const float topX = s0[0].x + (s0[1].x - s0[0].x) * tx, bottomX = s1[0].x + (s1[1].x - s1[0].x) * tx;
            const float topY = s0[0].y + (s0[1].y - s0[0].y) * tx, bottomY = s1[0].y + (s1[1].y - s1[0].y) * tx;
            shift = engine::Vector2(topX + (bottomX - topX) * planeRowT, topY + (bottomY - topY) * planeRowT);
          }
          if (shift.x != 0.0f || shift.y != 0.0f) {
            const engine::SampleAxis movedColumn = Graphics::SampleAxisAt((u - shift.x) * crop.x, sw);
            const engine::SampleAxis movedRow = Graphics::SampleAxisAt((v - shift.y) * crop.y, sh);
            c = Graphics::SampleTexels(texels + static_cast<size_t>(movedRow.i0) * sw, texels + static_cast<size_t>(movedRow.i1) * sw,
                                       movedColumn, movedRow.t);
          } else {
            c = Graphics::SampleTexels(r0, r1, columns[x], row.t);
          }
          rowColours[x] = rowWork.Finish(x, c);
        }
        if (lookup.n > 0) {
          int32_t done = 0;
#if CLIENT_COMPOSITION_WIDE
          if (wideLanes) done = wide::LookupInPairs(lookup, rowColours.data(), out, tw);
#endif
          for (int32_t i = done; i < tw; ++i) out[i] = lanes::ToBytes(lookup.Apply(rowColours[i]));
        } else {
          for (int32_t i = 0; i < tw; ++i) out[i] = lanes::ToBytes(rowColours[i]);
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

bool QvTKPostProcessMaterialControl::isColorTintBrightnessVigetteAffectingRenderingNow() const {
  return Mat()->IsKeywordEnabled("_ColorTintBrightnessVignette_ON");
}

float QvTKPostProcessMaterialControl::Strength(const RadialBlur& blur) {
  return blur.data.intensity * blur.data.intensityCurve.Evaluate(blur.Progress());
}

float QvTKPostProcessMaterialControl::Strength(const ColorTint& tint) {
  return tint.data.effectStrength.Evaluate(tint.Progress());
}

engine::Vector2 QvConvertWorldPosToNdcPos(engine::Vector3 worldPos) {
  engine::Camera* camera = nullptr;
  if (const auto battle = IQvBattleView::CurrentCamera()) camera = battle->mainCamera;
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

QvTKPostProcessMaterialControl* Qv_PostProcessManager::CurrentMaterialControl() {
  Qv_PostProcessManager* manager = Instance();
  return manager ? manager->postprocessMaterialScript.Get() : nullptr;
}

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

void Qv_PostProcessManager::Toggle3DColorCorrection(bool shouldTurnOn) {
  if (auto* c = PostProcessTarget(postprocessMaterialScript.Get(), "QvTKPostProcessMaterialControl")) c->allowColorCorrection = shouldTurnOn;
}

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
  if (auto* c = PostProcessTarget(postprocessMaterialScript.Get(), "QvTKPostProcessMaterialControl"))
    c->toggleVertexShockWave = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflection(bool toggleUIPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->allowRenderPlanarReflection = toggleUIPassValue;
}

void Qv_PostProcessManager::SetPlanarReflectionBufferRTDownSample(int32_t toggleSliderPassValue) {
  if (auto* p = PostProcessTarget(QvPlanarReflectionRender::Instance(), "QvPlanarReflectionRender"))
    p->planarReflectionDownSample = toggleSliderPassValue;
}

void Qv_PostProcessManager::SetMainRTResolutionIfPostProcess(float scaleToScreenSize) {
  if (QvGeneralPostProcessFramework* f = postprocesFrameworkScript()) f->mainRTScale = scaleToScreenSize;
}

void Qv_PostProcessManager::CreateScreenSpaceVertexShockWave(engine::Vector3 worldPos,
                                                             const QvTKPostProcessMaterialControl::ShockWaveDataSet& data) {
  if (QvTKPostProcessMaterialControl* c = postprocessMaterialScript.Get()) c->CreateShockWave(worldPos, data);
}

void Qv_PostProcessManager::CreateRadialBlur(engine::Vector3 worldPos, const QvTKPostProcessMaterialControl::RadialBlurDataSet& data) {
  if (QvTKPostProcessMaterialControl* c = postprocessMaterialScript.Get()) c->CreateRadialBlur(data, worldPos, true);
}

void Qv_PostProcessManager::Create3DLUTColorCorrection(std::shared_ptr<const engine::Texture2D> target3DLUTTexture,
                                                       engine::AnimationCurve normalizedLerpCurve, float duration,
                                                       bool stopAllCurrentColorCorrectionAndStartThis) {
  if (QvTKPostProcessMaterialControl* c = postprocessMaterialScript.Get())
    c->Create3DLUTCall(std::move(target3DLUTTexture), std::move(normalizedLerpCurve), duration, stopAllCurrentColorCorrectionAndStartThis);
}

void Qv_PostProcessManager::Awake() {
  g_instance = engine::Ref<Qv_PostProcessManager>(this);
  if (!miscParticleTriggerEffectManager)
    miscParticleTriggerEffectManager = engine::Ref<QvMiscParticleTriggerEffectManager>(GetComponent<QvMiscParticleTriggerEffectManager>());
  // The control beside it, else the one beside the 3D camera's framework.
  if (!postprocessMaterialScript) postprocessMaterialScript = engine::Ref<QvTKPostProcessMaterialControl>(GetComponent<QvTKPostProcessMaterialControl>());
  if (!postprocessMaterialScript)
    if (QvGeneralPostProcessFramework* framework = postprocesFrameworkScript())
      postprocessMaterialScript = engine::Ref<QvTKPostProcessMaterialControl>(framework->GetComponent<QvTKPostProcessMaterialControl>());
}

void Qv_PostProcessManager::OnDestroy() {
  if (g_instance.Get() == this) g_instance.Reset();
}

