#include "graphics/blur/QvCameraPauseBlurRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/QvGraphicsUtil.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"

CLIENT_REGISTER_COMPONENT(QvCameraPauseBlurRenderer);
CLIENT_REGISTER_COMPONENT(QvCameraPauseBlurRenderTrigger);

namespace {

engine::Ref<QvCameraPauseBlurRenderer> g_pauseBlurRenderer;
const engine::ResetRegistry::Registration kReset_QvCameraPauseBlurRenderer{"QvCameraPauseBlurRenderer",
                                                                           [] { g_pauseBlurRenderer.Reset(); }};

const int32_t kPauseBlurAspectFixId = engine::Material::PropertyToID("_AspectFix");
const int32_t kPauseBlurColorId = engine::Material::PropertyToID("_Color");

// Pass 0: one iteration of a 3 × 3 blur (weights 1 2 1 in both directions). Pass 1: the source
// times the main colour, replacing the target. Pass 2: the same, blended over the target with the
// colour's alpha.
// Three rows of sums of the blur's first pass, kept from one iteration to the next while a blur
// runs and given back once it is done.
thread_local std::vector<uint16_t> t_blurRowSums;
static_assert(sizeof(engine::Color32) == 4, "the blur reads pixels as runs of four channel bytes");

// Pass 1 as one loop: the source (stretched over the target as ForEachTargetPixel stretches it)
// times the tint, lane by lane, each pixel computed exactly as the per-pixel form computes it. The
// blurred picture is drawn over the whole screen this way on every frame of a pause that is drawn.
// False when there is no source to read (the per-pixel form handles that).
bool PauseTintPass(const engine::BlitPass& p, engine::Color tint) {
  const engine::PixelBuffer* src = p.source;
  engine::PixelBuffer& t = *p.target;
  const int32_t w = t.width(), h = t.height();
  if (!src || w <= 0 || h <= 0 || src->width() <= 0 || src->height() <= 0) return false;
  const engine::lanes::F4 k = engine::lanes::Of(tint);
  if (src->width() == w && src->height() == h) {
    const engine::Color32* in = src->pixels().data();
    engine::Color32* out = t.data();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) out[i] = engine::lanes::ToBytes(engine::lanes::Unit(in[i]) * k);
    return true;
  }
  std::vector<engine::SampleAxis> columns(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x)
    columns[static_cast<size_t>(x)] =
        engine::Graphics::SampleAxisAt((static_cast<float>(x) + 0.5f) / static_cast<float>(w), src->width());
  for (int32_t y = 0; y < h; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    const engine::SampleAxis row = engine::Graphics::SampleAxisAt(v, src->height());
    const engine::Color32* r0 = src->pixels().data() + static_cast<size_t>(row.i0) * src->width();
    const engine::Color32* r1 = src->pixels().data() + static_cast<size_t>(row.i1) * src->width();
    engine::Color32* out = t.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x)
      out[x] = engine::lanes::ToBytes(engine::Graphics::SampleTexels(r0, r1, columns[static_cast<size_t>(x)], row.t) * k);
  }
  return true;
}

void PauseBlurPasses(const engine::BlitPass& p) {
  if (!p.target) return;
  engine::PixelBuffer& t = *p.target;
  const engine::Color tint = p.material ? p.material->GetColor(kPauseBlurColorId) : engine::Color::white();
  if (p.pass == 0) {
    if (!p.source) return;
    const engine::PixelBuffer& s = *p.source;
    const bool same = s.width() == t.width() && s.height() == t.height();
    const int32_t w = t.width(), h = t.height();
    if (same && w > 0 && h > 0) {
      // The 1 2 1 kernel splits into a pass along the rows and one down the columns, with the
      // edges clamped on each axis: the same sums as the 3 x 3 form, at a third of the reads.
      // Both passes run over the bytes of a row as one flat run of channels, the clamped edge
      // pixels apart, so the compiler can work on many channels at once.
      const uint8_t* px = reinterpret_cast<const uint8_t*>(s.pixels().data());
      const size_t stride = static_cast<size_t>(w) * 4;
      // The column pass reads three rows of sums at a time: a ring of three serves, each row's
      // sums made when first needed (a row of the target is written only after the sums of the
      // source row below it are made).
      std::vector<uint16_t>& ring = t_blurRowSums;
      ring.resize(stride * 3);
      int32_t ringRow[3] = {-1, -1, -1};
      auto sumsOf = [&](int32_t y) -> const uint16_t* {
        const size_t slot = static_cast<size_t>(y % 3);
        uint16_t* out = ring.data() + slot * stride;
        if (ringRow[slot] == y) return out;
        ringRow[slot] = y;
        const uint8_t* row = px + static_cast<size_t>(y) * stride;
        if (w == 1) {
          for (size_t k = 0; k < 4; ++k) out[k] = static_cast<uint16_t>(4 * row[k]);
          return out;
        }
        for (size_t k = 0; k < 4; ++k) out[k] = static_cast<uint16_t>(3 * row[k] + row[4 + k]);
        for (size_t i = 4; i + 4 < stride; ++i) out[i] = static_cast<uint16_t>(row[i - 4] + 2 * row[i] + row[i + 4]);
        for (size_t k = stride - 4; k < stride; ++k) out[k] = static_cast<uint16_t>(row[k - 4] + 3 * row[k]);
        return out;
      };
      for (int32_t y = 0; y < h; ++y) {
        const uint16_t* up = sumsOf(y > 0 ? y - 1 : 0);
        const uint16_t* mid = sumsOf(y);
        const uint16_t* down = sumsOf(y + 1 < h ? y + 1 : h - 1);
        uint8_t* out = reinterpret_cast<uint8_t*>(t.data() + static_cast<size_t>(y) * w);
        for (size_t i = 0; i < stride; ++i) out[i] = static_cast<uint8_t>((up[i] + 2 * mid[i] + down[i] + 8) >> 4);
      }
      return;
    }
    static constexpr int32_t kWeight[3] = {1, 2, 1};
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        int32_t r = 0, g = 0, b = 0, a = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t wgt = kWeight[dx + 1] * kWeight[dy + 1];
            engine::Color32 c;
            if (same) {
              c = s.Get(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
            } else {
              c = engine::Color32::From(engine::Graphics::Sample(s, (static_cast<float>(x + dx) + 0.5f) / static_cast<float>(w),
                                                                 (static_cast<float>(y + dy) + 0.5f) / static_cast<float>(h)));
            }
            r += c.r * wgt;
            g += c.g * wgt;
            b += c.b * wgt;
            a += c.a * wgt;
          }
        }
        t.Set(x, y, engine::Color32{static_cast<uint8_t>((r + 8) / 16), static_cast<uint8_t>((g + 8) / 16),
                                    static_cast<uint8_t>((b + 8) / 16), static_cast<uint8_t>((a + 8) / 16)});
      }
    }
    return;
  }
  const engine::PixelBuffer* src = p.source;
  if (p.pass == 1) {
    if (PauseTintPass(p, tint)) return;
    engine::Graphics::ForEachTargetPixel(p, [tint](engine::Color c, float, float) {
      return engine::Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    });
    return;
  }
  // Pass 2 reads the target as it stands.
  const int32_t w = t.width(), h = t.height();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const engine::Color c =
          src ? engine::Graphics::Sample(*src, (static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                         (static_cast<float>(y) + 0.5f) / static_cast<float>(h))
              : engine::Color::clear();
      t.Set(x, y, engine::Graphics::BlendOver(t.Get(x, y), engine::Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, tint.a)));
    }
  }
}

engine::Color MulPauseTint(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void QvCameraPauseBlurRenderer::RegisterBlurShader() { engine::Graphics::RegisterShader(kBlurShaderName, &PauseBlurPasses); }

QvCameraPauseBlurRenderer* QvCameraPauseBlurRenderer::instance() { return g_pauseBlurRenderer.Get(); }

void QvCameraPauseBlurRenderer::CalculateCacheSize(float memoryMB, int32_t screenWidth, int32_t screenHeight, int32_t& width,
                                                   int32_t& height) {
  const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 1.0f;
  const double h = std::sqrt(static_cast<double>(memoryMB) * 1000000.0 * 0.25 / static_cast<double>(aspect > 0.0f ? aspect : 1.0f));
  height = std::isfinite(h) && h > 0.0 ? static_cast<int32_t>(std::min(h, 16384.0)) : 0;
  width = static_cast<int32_t>(aspect * static_cast<float>(height));
}

void QvCameraPauseBlurRenderer::Awake() {
  g_pauseBlurRenderer = this;
  engine::Ref<QvCameraPauseBlurRenderer> self(this);
  postRenderHandler_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* cam) {
    QvCameraPauseBlurRenderer* r = self.Get();
    if (r && cam == r->Cam()) r->DoRendering();
  });
}

void QvCameraPauseBlurRenderer::OnDestroy() {
  engine::RenderPipeline::onPostRender().Remove(postRenderHandler_);
  ReleaseCache();
  if (g_pauseBlurRenderer.Get() == this) g_pauseBlurRenderer.Reset();
}

engine::Camera* QvCameraPauseBlurRenderer::Cam() { return gameObject() ? gameObject()->GetComponent<engine::Camera>() : nullptr; }

QvGeneralPostProcessFramework* QvCameraPauseBlurRenderer::Framework() const {
  Qv_PostProcessManager* m = Qv_PostProcessManager::Instance();
  return m ? m->postprocesFrameworkScript() : nullptr;
}

engine::Material* QvCameraPauseBlurRenderer::BlurMat() {
  if (!_blurMat) {
    RegisterBlurShader();
    _blurMat = std::make_shared<engine::Material>("QvCameraPauseBlur");
    _blurMat->shaderName(kBlurShaderName);
    _blurMat->SetVector(kPauseBlurAspectFixId, engine::Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  }
  return _blurMat.get();
}

void QvCameraPauseBlurRenderer::ReleaseCache() {
  blurIterationsDue_ = 0;
  engine::RenderTexture::ReleaseTemporary(blurCacheRTA);
  engine::RenderTexture::ReleaseTemporary(blurCacheRTB);
  if (finalBlitTexture_ == blurCacheRTA || finalBlitTexture_ == blurCacheRTB) finalBlitTexture_ = nullptr;
  blurCacheRTA = nullptr;
  blurCacheRTB = nullptr;
}

void QvCameraPauseBlurRenderer::RecalculateCacheSize() {
  // The iterations due are made at the size they were due at.
  CatchUpBlur();
  CalculateCacheSize(memoryMBAllocateToCache, engine::Screen::width(), engine::Screen::height(), cacheRTWidth_, cacheRTHeight_);
}

void QvCameraPauseBlurRenderer::LateUpdate() {
  if (engine::Camera* cam = Cam()) cam->enabled(!useFastPathAllowOutsiderCallRenderer);
  isBlurRendereredInThisFrame = false;
  WatchScreenSize();
  if (prepareToExecuteCommandInThisFrame == static_cast<int32_t>(Command::DoRestore)) CallStartRestore();
  else if (prepareToExecuteCommandInThisFrame == static_cast<int32_t>(Command::DoBlur)) CallStartBlurNow();
  // A freeze still waiting for the 3D camera to draw (it may be off for a while) needs the frame's
  // pixels, or the frame handed over would be empty. The blur's iterations work on the cache
  // alone and fill their own pixels (see DoRendering): the rest of a blurring frame is drawn only
  // when someone reads the picture.
  if (QvGeneralPostProcessFramework* f = Framework(); _state == State::Disable && f && f->shouldPauseSelfCameraAfterOnPostRender)
    engine::RenderPipeline::RequestPixels();
}

void QvCameraPauseBlurRenderer::WatchScreenSize() {
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  if (w == previousScreenWidth && h == previousScreenHeight) return;
  previousScreenWidth = w;
  previousScreenHeight = h;
  RecalculateCacheSize();
  if (_state == State::BlurringBlit || _state == State::BlurFinBlit) {
    // A fresh frame is frozen and blurred at the new size.
    _state = State::BlurFinBlit;
    CallStartRestore();
    _state = State::Disable;
    CallStartBlurNow();
  }
}

void QvCameraPauseBlurRenderer::CallStartBlurNow() {
  switch (_state) {
    case State::Disable:
      if (QvGeneralPostProcessFramework* f = Framework(); f && !f->is3DRenderingPausing) {
        f->is3DRenderingPausing = true;
        f->shouldPauseSelfCameraAfterOnPostRender = true;
        f->forceThisFramePostProcess = true;
        // The frame to freeze is drawn with its pixels.
        engine::RenderPipeline::RequestPixels();
      }
      break;
    case State::FadingOut:
      delayMethodToCall = Deferred::StartBlur;
      earlyExitFadingOutFlag = true;
      break;
    case State::BlurringBlit:
    case State::BlurFinBlit:
      if (delayMethodToCall != Deferred::None) delayMethodToCall = Deferred::StartBlur;
      break;
  }
}

void QvCameraPauseBlurRenderer::CallStartBlurNowFromFrameworkInput(engine::RenderTexture* input) {
  // The last blur's picture is given up below: its iterations due are never read.
  blurIterationsDue_ = 0;
  RecalculateCacheSize();
  previousScreenWidth = engine::Screen::width();
  previousScreenHeight = engine::Screen::height();
  delayMethodToCall = Deferred::None;
  ReleaseCache();
  finalBlitTexture_ = nullptr;
  blurFrameCounter_ = 0;
  _state = State::BlurringBlit;
  blurCacheRTA = engine::RenderTexture::GetTemporary(cacheRTWidth_, cacheRTHeight_);
  // The software device keeps the screen's row order: no flip.
  QvGraphicsUtil::Blit(input, blurCacheRTA, false);
  finalBlitTexture_ = blurCacheRTA;
}

void QvCameraPauseBlurRenderer::BeginFadeOutFromFramework() {
  delayMethodToCall = Deferred::None;
  earlyCancelBlurWarning = false;
  _state = State::FadingOut;
  fadeOutStartTime = engine::Time::time();
}

void QvCameraPauseBlurRenderer::CallStartRestore() {
  if (_state == State::BlurFinBlit) {
    if (QvGeneralPostProcessFramework* f = Framework()) f->EndPauseAndUnBlurImmdiately_fromCameraPauseBlurRendererOnly();
    else BeginFadeOutFromFramework();
  } else if (_state == State::BlurringBlit) {
    engine::Debug::LogWarning(
        "Still processing bluring, override delay call when complete, so this command will start right after current process "
        "finished");
    delayMethodToCall = Deferred::StartRestore;
    earlyCancelBlurWarning = true;
  }
}

engine::RenderTexture* QvCameraPauseBlurRenderer::finalBlitTexture() {
  CatchUpBlur();
  return finalBlitTexture_;
}

void QvCameraPauseBlurRenderer::CatchUpBlur() {
  if (blurIterationsDue_ <= 0) return;
  for (; blurIterationsDue_ > 0; --blurIterationsDue_) {
    const int32_t iteration = blurFrameCounter_ - blurIterationsDue_;
    engine::RenderTexture* next = engine::RenderTexture::GetTemporary(cacheRTWidth_, cacheRTHeight_);
    engine::RenderTexture* source = nullptr;
    if (iteration % 2 == 0) {
      source = blurCacheRTA;
      blurCacheRTB = next;
      blurCacheRTA = nullptr;
    } else {
      source = blurCacheRTB;
      blurCacheRTA = next;
      blurCacheRTB = nullptr;
    }
    {
      // Made whether or not the frame that reads it is drawn with pixels.
      engine::RenderPipeline::PixelScope pixels;
      engine::Graphics::Blit(source, next, BlurMat(), 0, true);
    }
    engine::RenderTexture::ReleaseTemporary(source);
    finalBlitTexture_ = next;
  }
  // The rows of sums serve only a run of iterations: none is left to make once the blur is done.
  if (_state != State::BlurringBlit) std::vector<uint16_t>().swap(t_blurRowSums);
}

void QvCameraPauseBlurRenderer::DrawTinted(engine::RenderTexture* target, int32_t pass, bool clear, engine::Color color) {
  // The drawing reads the blurred picture only in a frame drawn with pixels.
  if (engine::RenderPipeline::drawingPixels()) CatchUpBlur();
  engine::Material* mat = BlurMat();
  mat->SetColor(kPauseBlurColorId, color);
  lastDrawColor_ = color;
  engine::RenderTexture::active(target);
  engine::Graphics::Blit(finalBlitTexture_, target, mat, pass, clear);
}

void QvCameraPauseBlurRenderer::DoRendering() {
  if (_state == State::Disable || isBlurRendereredInThisFrame) return;
  // The frame-buffer target: the wrapper while one keeps the screen multisampled, else the screen.
  engine::RenderTexture* frameBuffer = QvFrameBufferWrapperRTManager::CurrentFrameBufferRT();
  if (engine::Camera* cam = Cam()) cam->targetTexture(frameBuffer);
  engine::RenderTexture::active(frameBuffer);
  if (_state == State::BlurringBlit) {
    if (blurFrameCounter_ >= totalBlurFrameNum || earlyCancelBlurWarning) {
      earlyCancelBlurWarning = false;
      _state = State::BlurFinBlit;
      std::vector<uint16_t>().swap(t_blurRowSums);
      engine::Ref<QvCameraPauseBlurRenderer> self(this);
      OnBlurringFullyFinalized.Invoke();
      if (!self.Get()) return;
      if (delayMethodToCall == Deferred::StartRestore) {
        StartCoroutine([](engine::Ref<QvCameraPauseBlurRenderer> me) -> engine::IEnumerator {
          co_yield engine::WaitForEndOfFrame();
          if (QvCameraPauseBlurRenderer* r = me.Get(); r && r->delayMethodToCall == Deferred::StartRestore) {
            r->delayMethodToCall = Deferred::None;
            r->CallStartRestore();
          }
        }(self));
      }
    } else {
      ++blurIterationsDue_;
      ++blurFrameCounter_;
    }
  }
  if (_state == State::FadingOut) {
    const float duration = fadeOutDuration;
    const float elapsed = engine::Time::time() - fadeOutStartTime;
    if (elapsed < duration && !earlyExitFadingOutFlag) {
      const float t = std::clamp(duration > 0.0f ? elapsed / duration : 1.0f, 0.0f, 1.0f);
      const engine::Color c = MulPauseTint(finalPauseColorTint, extraColorTintNumber2);
      DrawTinted(frameBuffer, 2, false,
                 engine::Color(c.r + t * (1.0f - c.r), c.g + t * (1.0f - c.g), c.b + t * (1.0f - c.b), 1.0f - t));
      isBlurRendereredInThisFrame = true;
      return;
    }
    earlyExitFadingOutFlag = false;
    ReleaseCache();
    finalBlitTexture_ = nullptr;
    _state = State::Disable;
    engine::Ref<QvCameraPauseBlurRenderer> self(this);
    OnRestoreFullyFinished.Invoke();
    if (!self.Get()) return;
    if (delayMethodToCall == Deferred::StartBlur) {
      delayMethodToCall = Deferred::None;
      CallStartBlurNow();
    }
    if (engine::Camera* cam = Cam()) cam->enabled(false);
    return;
  }
  const float a = std::clamp(totalBlurFrameNum > 0 ? static_cast<float>(blurFrameCounter_) / static_cast<float>(totalBlurFrameNum) : 1.0f,
                             0.0f, 1.0f);
  const engine::Color c = MulPauseTint(finalPauseColorTint, extraColorTintNumber2);
  DrawTinted(frameBuffer, 1, true,
             engine::Color(1.0f + (c.r - 1.0f) * a, 1.0f + (c.g - 1.0f) * a, 1.0f + (c.b - 1.0f) * a, 1.0f + (c.a - 1.0f) * a));
  isBlurRendereredInThisFrame = true;
}

void QvCameraPauseBlurRenderTrigger::OnEnable() {
  engine::Ref<QvCameraPauseBlurRenderTrigger> self(this);
  preCullHandler_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* cam) {
    QvCameraPauseBlurRenderTrigger* t = self.Get();
    if (!t || !t->gameObject() || cam != t->gameObject()->GetComponent<engine::Camera>()) return;
    if (QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance(); r && r->useFastPathAllowOutsiderCallRenderer)
      r->DoRendering();
  });
}

void QvCameraPauseBlurRenderTrigger::OnDisable() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  preCullHandler_ = 0;
  if (QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance()) r->useFastPathAllowOutsiderCallRenderer = false;
}

void QvCameraPauseBlurRenderTrigger::Update() {
  if (QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance()) r->useFastPathAllowOutsiderCallRenderer = true;
}

// The static entry.
engine::Event<>* QvCameraPauseBlurManager::StartPauseCameraAndBlur(int32_t totalFrameNumToCompleteBlur,
                                                                  float memoryAllocateForBlurRenderTexture,
                                                                  std::optional<engine::Color> blurredTintColor) {
  QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance();
  if (!r) return nullptr;
  r->totalBlurFrameNum = totalFrameNumToCompleteBlur;
  r->memoryMBAllocateToCache = memoryAllocateForBlurRenderTexture;
  r->finalPauseColorTint = blurredTintColor.value_or(engine::Color::white());
  r->prepareToExecuteCommandInThisFrame = static_cast<int32_t>(QvCameraPauseBlurRenderer::Command::DoBlur);
  return &r->OnBlurringFullyFinalized;
}

engine::Event<>* QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(float fadeoutDuration) {
  QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance();
  if (!r) return nullptr;
  r->fadeOutDuration = fadeoutDuration;
  r->prepareToExecuteCommandInThisFrame = static_cast<int32_t>(QvCameraPauseBlurRenderer::Command::DoRestore);
  return &r->OnRestoreFullyFinished;
}

bool QvCameraPauseBlurManager::isBlurring() {
  QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance();
  return r && r->state() != QvCameraPauseBlurRenderer::State::Disable;
}

void QvCameraPauseBlurManager::SetExtraColorTint2(float r, float g, float b, float a) {
  if (QvCameraPauseBlurRenderer* renderer = QvCameraPauseBlurRenderer::instance()) renderer->extraColorTintNumber2 = {r, g, b, a};
}

engine::RenderTexture* QvCameraPauseBlurManager::GetCurrentCameraBlurRT() {
  QvCameraPauseBlurRenderer* r = QvCameraPauseBlurRenderer::instance();
  return r ? r->finalBlitTexture() : nullptr;
}
