/*
 * Adds bloom to one camera's picture, using software shader passes. Before culling, the camera is
 * pointed at a pooled texture; after rendering, that texture is reduced to its bright parts,
 * blurred at three shrinking sizes, combined, and drawn together with the picture. Textures other
 * than a draw's source reach the passes through one global binding, set just before the draw and
 * cleared after it. Every pooled texture is listed when taken and released together at the end of
 * the frame.
 */
#include "graphics/postprocess/MinimumFxPro.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "graphics/postprocess/QvGraphicsUtil.h"

CLIENT_REGISTER_COMPONENT(MinimumFxPro);

namespace {

// The textures a draw of the bloom's programs reads besides its source ("_DsTex1".."_DsTex3" and
// "_BloomTex"), bound by the component just before the draw and unbound after it.
struct MinimumFxBindings {
  // The pointers are borrowed; the textures belong to the component's list of temporaries.
  const engine::RenderTexture* levels[3] = {nullptr, nullptr, nullptr};
  const engine::RenderTexture* bloom = nullptr;
};
// Shared by every instance, so it must be emptied after each draw. A pointer left here would
// outlast ReleaseAllRT and be read by the next draw.
MinimumFxBindings g_minimumFxBindings;

// The Rec. 709 weights, which add up to 1, so a grey keeps its own value.
float MinimumFxLuminance(const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The 4-tap down-sample: four samples at ±offset texels; under "FOO_ON" only what is brighter
// than the threshold is kept.
void MinimumFxTapPasses(const engine::BlitPass& p) {
  if (!p.source || !p.target) return;
  const engine::PixelBuffer& s = *p.source;
  // Only x is read, and it serves both axes. Without a material the pass is a plain down-sample
  // with an offset of one texel.
  const float o = p.material ? p.material->GetVector("_BlurOffsets").x : 1.0f;
  const bool bright = p.material && p.material->IsKeywordEnabled("FOO_ON");
  const float threshold = p.material ? p.material->GetFloat("_BloomThreshold") : 1.0f;
  const float du = o / static_cast<float>(std::max(1, s.width())), dv = o / static_cast<float>(std::max(1, s.height()));
  engine::Graphics::ForEachTargetPixel(p, [&](engine::Color, float u, float v) {
    engine::Color sum(0, 0, 0, 0);
    for (const auto& [ox, oy] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{-1.0f, 1.0f}, std::pair{1.0f, 1.0f}}) {
      const engine::Color c = engine::Graphics::Sample(s, u + ox * du, v + oy * dv);
      sum = engine::Color(sum.r + c.r * 0.25f, sum.g + c.g * 0.25f, sum.b + c.b * 0.25f, sum.a + c.a * 0.25f);
    }
    if (bright) {
      const float l = MinimumFxLuminance(sum);
      // Scaling all channels by one factor keeps the hue: a luminance of 0.8 against a threshold
      // of 0.6 gives 0.25, which leaves 0.2. The test for l above zero prevents a division by zero
      // when the threshold is negative.
      const float keep = l > threshold && l > 0.0f ? (l - threshold) / l : 0.0f;
      sum = engine::Color(sum.r * keep, sum.g * keep, sum.b * keep, 1.0f);
    }
    return sum;
  });
}

// Pass 2: a five-tap separable blur along "_SeparableBlurOffsets" (texels). Pass 1: the three
// levels "_DsTex1".."_DsTex3" combined by "_BloomTexFactors1", times "_BloomIntensity".
void MinimumFxBloomPasses(const engine::BlitPass& p) {
  if (!p.target || !p.material) return;
  if (p.pass == 2) {
    if (!p.source) return;
    const engine::PixelBuffer& s = *p.source;
    const engine::Vector4 off = p.material->GetVector("_SeparableBlurOffsets");
    const float du = off.x / static_cast<float>(std::max(1, s.width())), dv = off.y / static_cast<float>(std::max(1, s.height()));
    // The row 1 4 6 4 1 over 16. It adds up to 1, so blurring neither brightens nor darkens.
    static constexpr float kW[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
    engine::Graphics::ForEachTargetPixel(p, [&](engine::Color, float u, float v) {
      engine::Color sum(0, 0, 0, 0);
      for (int k = -2; k <= 2; ++k) {
        const engine::Color c = engine::Graphics::Sample(s, u + du * static_cast<float>(k), v + dv * static_cast<float>(k));
        const float w = kW[k + 2];
        sum = engine::Color(sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w, sum.a + c.a * w);
      }
      return sum;
    });
    return;
  }
  // Any pass other than 2 ends up here. It never touches the source, so it can be drawn with none.
  const engine::RenderTexture* const* levels = g_minimumFxBindings.levels;
  const engine::Vector4 f = p.material->GetVector("_BloomTexFactors1");
  const float weights[3] = {f.x, f.y, f.z};
  const float gain = p.material->GetFloat("_BloomIntensity");
  engine::Graphics::ForEachTargetPixel(p, [&](engine::Color, float u, float v) {
    float r = 0, g = 0, b = 0;
    for (int i = 0; i < 3; ++i) {
      // An unbound level adds nothing, and the other weights are not scaled up to make good for
      // it.
      if (!levels[i]) continue;
      const engine::Color c = engine::Graphics::Sample(levels[i]->buffer(), u, v);
      r += c.r * weights[i];
      g += c.g * weights[i];
      b += c.b * weights[i];
    }
    return engine::Color(r * gain, g * gain, b * gain, 1.0f);
  });
}

// The picture plus "_BloomTex"; pass 1 maps the sum back into range (c / (1 + c)).
void MinimumFxCompositePasses(const engine::BlitPass& p) {
  if (!p.target) return;
  const engine::RenderTexture* bloom = g_minimumFxBindings.bloom;
  const bool tone = p.pass == 1;
  engine::Graphics::ForEachTargetPixel(p, [&](engine::Color c, float u, float v) {
    // With no bloom bound, black is added and the picture's colour is unchanged before tone
    // mapping.
    const engine::Color b = bloom ? engine::Graphics::Sample(bloom->buffer(), u, v) : engine::Color(0, 0, 0, 0);
    engine::Color sum(c.r + b.r, c.g + b.g, c.b + b.b, c.a);
    // A sum of 1 becomes 0.5 and 1.5 becomes 0.6, so bright areas approach 1 without clipping.
    // Alpha stays the picture's own.
    if (tone) sum = engine::Color(sum.r / (1.0f + sum.r), sum.g / (1.0f + sum.g), sum.b / (1.0f + sum.b), sum.a);
    return sum;
  });
}

}  // namespace

// Weights run in a straight line from the first level (1) to the third (s - 1), then are scaled to
// add up to 1. Softness 0 gives s = 1, so 1, 0.5, 0 become about 0.67, 0.33, 0. At s = 2 all three
// are equal, and above that the smaller, wider levels dominate.
std::array<float, 3> MinimumFxPro::CombineWeights(float softness) {
  const float s = std::exp(softness);
  std::array<float, 3> raw{};
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float at = std::clamp(static_cast<float>(i) / 2.0f, 0.0f, 1.0f);
    raw[static_cast<size_t>(i)] = 1.0f + (s - 2.0f) * at;
    sum += raw[static_cast<size_t>(i)];
  }
  // The sum works out to 1.5 * s, so it is zero only when exp underflows; the weights are then all
  // zero.
  for (float& r : raw) r = sum != 0.0f ? r / sum : 0.0f;
  return raw;
}

// Gives the sizes BuildBloom uses: the half-size bright picture, then the three levels. For 512 ×
// 256 and an offset of 1 they are 256 × 128, 128 × 64, 32 × 16 and 8 × 4. The shift rule is
// written out in both places and must be changed in both.
std::vector<std::pair<int32_t, int32_t>> MinimumFxPro::ChainSizes(int32_t standardWidth, int32_t standardHeight, int32_t offset) {
  std::vector<std::pair<int32_t, int32_t>> out{{standardWidth / 2, standardHeight / 2}};
  for (int i = 0; i < 3; ++i) {
    // The first level is always a plain halving. The clamp keeps the shift in the range where
    // shifting a 32-bit value is defined.
    const int32_t s = i == 0 ? 1 : std::clamp(offset + 1, 0, 30);
    out.push_back({out.back().first >> s, out.back().second >> s});
  }
  return out;
}

void MinimumFxPro::Awake() {
  // The handlers reach the component through this Ref and do nothing when it yields null.
  engine::Ref<MinimumFxPro> self(this);
  preCullHandler_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* cam) {
    MinimumFxPro* fx = self.Get();
    if (fx && fx->isActiveAndEnabled() && cam == fx->Cam()) fx->BeforeRender();
  });
  postRenderHandler_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* cam) {
    MinimumFxPro* fx = self.Get();
    // Being enabled is not checked here, on purpose of the frame's state: a set mainTexture means
    // BeforeRender redirected the camera, and that must be undone even if the component was
    // disabled in between.
    if (fx && cam == fx->Cam() && fx->mainTexture) fx->AfterRender();
  });
}

void MinimumFxPro::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandler_);
  // The camera must let go of the texture before it returns to the pool, but a target set by
  // someone else is left alone.
  if (engine::Camera* cam = Cam(); cam && mainTexture && cam->targetTexture() == mainTexture) cam->targetTexture(nullptr);
  ReleaseAllRT();
}

engine::Camera* MinimumFxPro::Cam() { return gameObject() ? gameObject()->GetComponent<engine::Camera>() : nullptr; }

// Creates the material on first use and registers the three programs before naming one of them.
// The shader name is not looked at again once the material exists.
engine::Material& MinimumFxPro::Mat(std::shared_ptr<engine::Material>& m, const std::string& shader) {
  if (!m) {
    engine::Graphics::RegisterShader("Hidden/MinimumFxProTap", &MinimumFxTapPasses);
    engine::Graphics::RegisterShader("Hidden/MinimumFxProBloom", &MinimumFxBloomPasses);
    engine::Graphics::RegisterShader("Hidden/MinimumFxPro", &MinimumFxCompositePasses);
    m = std::make_shared<engine::Material>(shader);
    m->shaderName(shader);
  }
  return *m;
}

// Take temporaries for a frame through here: ReleaseAllRT releases only what is on the list.
engine::RenderTexture* MinimumFxPro::GetTempRT(int32_t width, int32_t height) {
  engine::RenderTexture* rt = engine::RenderTexture::GetTemporary(width, height);
  tempRTList.push_back(rt);
  return rt;
}

void MinimumFxPro::ReleaseAllRT() {
  for (engine::RenderTexture* rt : tempRTList) engine::RenderTexture::ReleaseTemporary(rt);
  tempRTList.clear();
  // These point into the list just released. Clearing mainTexture also tells the post-render
  // handler that no frame is open.
  mainTexture = nullptr;
  finalBloomTex = nullptr;
  bloomTexCollection = {};
}

void MinimumFxPro::BeforeRender() {
  // The scale applies to each side, so 0.5 on a 1920 × 1080 screen renders 960 × 540, a quarter of
  // the pixels.
  const int32_t w = static_cast<int32_t>(resolutionScale * static_cast<float>(engine::Screen::width()));
  const int32_t h = static_cast<int32_t>(resolutionScale * static_cast<float>(engine::Screen::height()));
  mainTexture = GetTempRT(w, h);
  Cam()->targetTexture(mainTexture);
}

// Extracts the bright parts at half the standard size, then shrinks and blurs them level by level,
// and finally mixes the three levels into finalBloomTex. It needs mainTexture to hold the rendered
// picture, and its results last until ReleaseAllRT.
void MinimumFxPro::BuildBloom() {
  engine::Material& tap = Mat(tapMat_, FxProTapShader);
  engine::Material& bloom = Mat(bloomMat_, BloomProShader);
  engine::RenderTexture* h = GetTempRT(bloomStandardWidth / 2, bloomStandardHeight / 2);
  tap.SetFloat("_BloomThreshold", bloomThreshold);
  const float o = useCustom4TapOffsets ? custom4TapBlurOffsets : 1.0f;
  tap.SetVector("_BlurOffsets", engine::Vector4(o, o, 0.0f, 0.0f));
  engine::RenderTexture* source = mainTexture;
  if (smoothDownSample) {
    engine::RenderTexture* full = GetTempRT(bloomStandardWidth, bloomStandardHeight);
    // A keyword stays on the material from draw to draw, so it is switched off explicitly for this
    // unthresholded step to the standard size.
    tap.DisableKeyword("FOO_ON");
    engine::Graphics::Blit(mainTexture, full, &tap, 0, false);
    source = full;
  }
  tap.EnableKeyword("FOO_ON");
  engine::Graphics::Blit(source, h, &tap, 0, false);
  // The threshold applies to one draw only. Left on, each level below would cut the glow again.
  tap.DisableKeyword("FOO_ON");
  engine::RenderTexture* previous = h;
  for (int i = 0; i < 3; ++i) {
    const int32_t s = i == 0 ? 1 : std::clamp(bloomResolutionOffset + 1, 0, 30);
    engine::RenderTexture* d = GetTempRT(previous->width() >> s, previous->height() >> s);
    engine::RenderTexture* t = GetTempRT(d->width(), d->height());
    // The first level's scratch texture is reused as the output. It is free once that level's
    // vertical blur is done, and it is not one of the three textures the combine reads while
    // writing.
    if (i == 0) finalBloomTex = t;
    engine::Graphics::Blit(previous, d, &tap, 0, false);
    bloom.SetVector("_SeparableBlurOffsets", engine::Vector4(separableBlurOffsets[static_cast<size_t>(i)], 0, 0, 0));
    // Horizontal from d into t, then vertical from t back into d, so the finished level is in d.
    // The offset has to be set anew between the two draws.
    engine::Graphics::Blit(d, t, &bloom, 2, false);
    bloom.SetVector("_SeparableBlurOffsets", engine::Vector4(0, separableBlurOffsets[static_cast<size_t>(i)], 0, 0));
    engine::Graphics::Blit(t, d, &bloom, 2, true);
    bloomTexCollection[static_cast<size_t>(i)] = d;
    // The next level shrinks the blurred picture, so blur builds up from level to level.
    previous = d;
  }
  for (size_t i = 0; i < 3; ++i) g_minimumFxBindings.levels[i] = bloomTexCollection[i];
  // An intensity of 0 gives a gain of 0 and no bloom; about 0.69 gives a gain of 1.
  bloom.SetFloat("_BloomIntensity", std::exp(intensity) - 1.0f);
  const auto w = CombineWeights(bloomSoftness);
  bloom.SetVector("_BloomTexFactors1", engine::Vector4(w[0], w[1], w[2], 0.0f));
  // No source is passed, because the combine reads its three levels from the bindings filled
  // above.
  engine::Graphics::Blit(nullptr, finalBloomTex, &bloom, 1, true);
  g_minimumFxBindings = {};
}

// Runs once the camera has drawn into mainTexture: the bloom is built, the camera gets its own
// target back, and either the composite or a single debug texture is drawn.
void MinimumFxPro::AfterRender() {
  BuildBloom();
  Cam()->targetTexture(nullptr);
  engine::Material& fx = Mat(fxMat_, FxProShader);
  switch (debugOption) {
    case DebugOption::None:
      g_minimumFxBindings.bloom = finalBloomTex;
      engine::Graphics::Blit(mainTexture, nullptr, &fx, useToneMapping ? 1 : 0, false);
      g_minimumFxBindings = {};
      break;
    // The debug views show one bloom texture alone, without the picture or tone mapping.
    case DebugOption::ViewFinalBloomTex: QvGraphicsUtil::Blit(finalBloomTex, nullptr, false); break;
    case DebugOption::ViewBloomTexA: QvGraphicsUtil::Blit(bloomTexCollection[0], nullptr, false); break;
    case DebugOption::ViewBloomTexB: QvGraphicsUtil::Blit(bloomTexCollection[1], nullptr, false); break;
    case DebugOption::ViewBloonTexC: QvGraphicsUtil::Blit(bloomTexCollection[2], nullptr, false); break;
  }
  // Must come last, since every draw above reads a temporary that this gives back.
  ReleaseAllRT();
}
