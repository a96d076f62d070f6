/*
 * Freezes the picture of the camera on its own object, blurs it over several frames and later
 * fades it out over the live scene. A start moves the state from Disable to FirstFrameCache;
 * BeforeRender then points the camera at a cache texture, and AfterRender moves on to
 * BlurringBlit, BlurFinBlit and, after a restore, from FadingOut back to Disable. Both run from
 * the render pipeline's camera events, so the effect advances only when this camera renders. A
 * command that comes in the wrong state waits in a single slot, where a later one replaces it.
 */
#include "graphics/blur/QvCameraPauseCacheBlur.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"

CLIENT_REGISTER_COMPONENT(QvCameraPauseCacheBlur);

namespace {

const int32_t kCacheBlurColorId = engine::Material::PropertyToID("_Color");
const int32_t kCacheBlurAspectFixId = engine::Material::PropertyToID("_AspectFix");
constexpr const char* kStillProcessing =
    "Still processing, override delay call when complete, so this command will start right after current process finished";

// Passes 0 to 2 are the pause blur's own (one iteration, tinted draw, tinted blended draw); 3 and 4
// copy the picture as it stands.
void CacheBlurPasses(const engine::BlitPass& p) {
  if (!p.target) return;
  if (p.pass >= 3) {
    engine::Graphics::Blit(p.source, *p.target);
    return;
  }
  // The three blur passes are handed on under the same pass number to the pause blur's shader,
  // which must be registered before a material naming it is drawn. The temporary material carries
  // only the tint; white stands in when there is no material, which leaves the colours as they
  // are.
  QvCameraPauseBlurRenderer::RegisterBlurShader();
  engine::Material blur("QvCameraPauseBlur");
  blur.shaderName(QvCameraPauseBlurRenderer::kBlurShaderName);
  blur.SetColor(kCacheBlurColorId, p.material ? p.material->GetColor(kCacheBlurColorId) : engine::Color::white());
  engine::Graphics::Blit(p.source, *p.target, &blur, p.pass);
}

}  // namespace

engine::Camera* QvCameraPauseCacheBlur::Cam() const { return gameObject() ? gameObject()->GetComponent<engine::Camera>() : nullptr; }

engine::Material* QvCameraPauseCacheBlur::BlurMat() {
  if (!_blurMat) {
    if (!engine::Graphics::HasShader(kShaderName)) engine::Graphics::RegisterShader(kShaderName, &CacheBlurPasses);
    _blurMat = std::make_shared<engine::Material>("QvCameraPauseCacheBlur");
    _blurMat->shaderName(kShaderName);
  }
  return _blurMat.get();
}

engine::RenderTexture* QvCameraPauseCacheBlur::newestTexture() const {
  // Each iteration releases the texture it read, so the one left is the newest (the second once
  // an odd number of iterations ran).
  return blurCacheRTA ? blurCacheRTA : blurCacheRTB;
}

void QvCameraPauseCacheBlur::Log(const char* text) const {
  if (shouldLogDebugMessage) engine::Debug::Log(text);
}

void QvCameraPauseCacheBlur::Warn() {
  if (shouldLogDebugMessage) engine::Debug::LogWarning(kStillProcessing);
}

void QvCameraPauseCacheBlur::RecalculateCacheSize() {
  QvCameraPauseBlurRenderer::CalculateCacheSize(memoryMBAllocateToCache, engine::Screen::width(), engine::Screen::height(),
                                                cacheRTWidth, cacheRTHeight);
}

void QvCameraPauseCacheBlur::ReleaseTextures() {
  engine::RenderTexture::ReleaseTemporary(blurCacheRTA);
  engine::RenderTexture::ReleaseTemporary(blurCacheRTB);
  // The pointers are cleared because this is called from several places, some in a row; a pointer
  // left behind would return the same texture to the pool twice.
  blurCacheRTA = blurCacheRTB = nullptr;
}

void QvCameraPauseCacheBlur::Awake() {
  // The handlers hold a reference that can turn null instead of a bare pointer. The events are
  // raised for other cameras too, so each handler compares the camera with its own.
  engine::Ref<QvCameraPauseCacheBlur> self(this);
  preCullHandler_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* cam) {
    if (QvCameraPauseCacheBlur* b = self.Get(); b && cam == b->Cam()) b->BeforeRender();
  });
  postRenderHandler_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* cam) {
    if (QvCameraPauseCacheBlur* b = self.Get(); b && cam == b->Cam()) b->AfterRender();
  });
}

void QvCameraPauseCacheBlur::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandler_);
  ReleaseTextures();
  // If the component goes away in mid-effect, the camera would otherwise keep an empty culling
  // mask and draw nothing. In Disable the saved values may be unset or out of date, so the camera
  // is left alone.
  if (engine::Camera* cam = Cam(); cam && _state != State::Disable) {
    cam->targetTexture(nullptr);
    cam->cullingMask(originalLayerMask);
    cam->clearFlags(originalClearFlags);
  }
  for (const EarlyCamRestore& e : earlyCamList)
    if (engine::Camera* c = e.cam.Get()) c->enabled(true);
  earlyCamList.clear();
}

void QvCameraPauseCacheBlur::SetBlurCacheEnable(bool shouldEnable) {
  if (shouldEnable) CallStartBlurNow();
  else CallStartRestore();
}

void QvCameraPauseCacheBlur::CallStartBlurNow() {
  RecalculateCacheSize();
  // Noting the size here keeps the next Update from taking the current size for a change and
  // starting the blur over.
  previousScreenWidth = engine::Screen::width();
  previousScreenHeight = engine::Screen::height();
  if (_state != State::Disable) {
    Warn();
    delayMethodToCall = Deferred::StartBlur;
    return;
  }
  Log("Start blur now");
  delayMethodToCall = Deferred::None;
  ReleaseTextures();
  blurFrameCounter_ = 0;
  // The mask and clear flags are saved only when leaving Disable, while they are still the
  // camera's own. Saved during the hold, they would be the blanked values, and a restore would
  // bring back an empty scene.
  if (engine::Camera* cam = Cam()) {
    originalLayerMask = cam->cullingMask();
    originalClearFlags = cam->clearFlags();
  }
  _state = State::FirstFrameCache;
  // The picture is kept at the target aspect, cut on the wider side.
  const float s = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                                               : 1.0f;
  float x = 1.0f, y = 1.0f;
  if (correctToTargetAspect) {
    if (targetAspect < s) x = targetAspect / s;
    if (targetAspect > s) y = s / targetAspect;
  }
  BlurMat()->SetVector(kCacheBlurAspectFixId, engine::Vector4(x, y, 0.0f, 0.0f));
  // The frame to keep is drawn with its pixels.
  engine::RenderPipeline::RequestPixels();
}

// Accepted only once the blur is finished; while it is running the call is kept and picked up by
// AfterRender. The camera gets its mask back at the start of the fade, so that the live scene is
// drawn beneath the blurred picture.
void QvCameraPauseCacheBlur::CallStartRestore() {
  if (_state != State::BlurFinBlit) {
    Warn();
    delayMethodToCall = Deferred::StartRestore;
    return;
  }
  for (const EarlyCamRestore& e : earlyCamList)
    if (engine::Camera* c = e.cam.Get()) c->enabled(true);
  earlyCamList.clear();
  Log("Start restore now");
  delayMethodToCall = Deferred::None;
  if (engine::Camera* cam = Cam()) {
    cam->cullingMask(originalLayerMask);
    cam->clearFlags(originalClearFlags);
  }
  _state = State::FadingOut;
  fadeOutStartTime = engine::Time::time();
}

void QvCameraPauseCacheBlur::Update() {
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  if (w == previousScreenWidth && h == previousScreenHeight) return;
  previousScreenWidth = w;
  previousScreenHeight = h;
  RecalculateCacheSize();
  // A fade is left to run on with the texture it has; the new size then serves the next start.
  if (_state == State::FirstFrameCache || _state == State::BlurringBlit || _state == State::BlurFinBlit) {
    // A fresh frame is kept and blurred at the new size.
    _state = State::BlurFinBlit;
    // Passes its own check because the state was just set to BlurFinBlit. It gives the camera its
    // mask and flags back and enables the earlier cameras, so the start below saves true values
    // and freezes a complete picture.
    CallStartRestore();
    // Overrides the FadingOut that the restore has just set; otherwise the start would be put off
    // until a fade had ended.
    _state = State::Disable;
    CallStartBlurNow();
  }
}

void QvCameraPauseCacheBlur::BeforeRender() {
  engine::Camera* cam = Cam();
  if (!cam) return;
  if (_state == State::FirstFrameCache) {
    ReleaseTextures();
    // The frozen frame is drawn with the depth the camera needs: its own target's, or a full
    // depth and stencil when it draws to the screen, unless a fixed depth is asked for.
    int32_t depth = static_cast<int32_t>(cacheRenderingDepth);
    if (cacheRenderingDepth == Depth::Auto) depth = cam->targetTexture() ? cam->targetTexture()->depth() : 24;
    blurCacheRTA = engine::RenderTexture::GetTemporary(cacheRTWidth, cacheRTHeight, depth);
    // A camera that draws over what is there keeps the picture under it in the cache too.
    if (originalClearFlags == engine::CameraClearFlags::Depth || originalClearFlags == engine::CameraClearFlags::Nothing) {
      engine::RenderPipeline::PixelScope pixels;
      engine::Graphics::Blit(&engine::RenderPipeline::TargetOf(*cam), blurCacheRTA->buffer(), BlurMat(), 4);
    }
    cam->targetTexture(blurCacheRTA);
  } else if (_state == State::FadingOut || _state == State::BlurringBlit || _state == State::BlurFinBlit) {
    cam->targetTexture(nullptr);
  }
}

void QvCameraPauseCacheBlur::DrawToScreen(engine::RenderTexture* texture, int32_t pass, engine::Color color) {
  if (!texture) return;
  // The colour has to be set before the blit, since the pass reads it from this material.
  BlurMat()->SetColor(kCacheBlurColorId, color);
  lastDrawColor_ = color;
  engine::Graphics::Blit(&texture->buffer(), engine::ScreenBuffer::Get(), BlurMat(), pass);
}

void QvCameraPauseCacheBlur::AfterRender() {
  engine::Camera* cam = Cam();
  if (!cam || _state == State::Disable) return;
  if (_state == State::FirstFrameCache) {
    // Cameras with a lower depth are switched off only now, after the frame to keep has been drawn
    // with them. Each is remembered by reference, so one destroyed during the pause is skipped on
    // restore.
    if (autoDisableEarlyCameraWhenPausing) {
      for (engine::Camera* other : engine::RenderPipeline::ActiveCameras())
        if (other != cam && other->depth() < cam->depth()) {
          earlyCamList.push_back({engine::Ref<engine::Camera>(other), other->depth()});
          other->enabled(false);
        }
    }
    _state = State::BlurringBlit;
    // The camera stays enabled but draws no layer: it still has to render for the next iterations
    // and drawings to be triggered.
    cam->cullingMask(0);
    cam->clearFlags(engine::CameraClearFlags::SolidColor);
    cam->targetTexture(nullptr);
    return;
  }
  if (_state == State::FadingOut) {
    const float elapsed = engine::Time::time() - fadeOutStartTime;
    if (elapsed >= fadeOutDuration) {
      Log("restore fade out fin");
      ReleaseTextures();
      // The textures and the state are settled before the event, so a listener may start a new
      // blur at once. That start clears the waiting slot, and the check after the event does not
      // start another. The listener may also destroy this component, hence the test of the
      // reference before any member is read.
      _state = State::Disable;
      engine::Ref<QvCameraPauseCacheBlur> self(this);
      OnRestoreFullyFinished.Invoke();
      if (!self.Get()) return;
      if (delayMethodToCall == Deferred::StartBlur) CallStartBlurNow();
      return;
    }
    const float t = std::clamp(fadeOutDuration > 0.0f ? elapsed / fadeOutDuration : 1.0f, 0.0f, 1.0f);
    const engine::Color c = finalPauseColorTint;
    // Over the fade the tint returns to white while the alpha falls from 1 to 0: with a red tint
    // of 0.88 the halfway drawing uses red 0.94 and alpha 0.5.
    DrawToScreen(newestTexture(), 2, engine::Color(c.r + t * (1.0f - c.r), c.g + t * (1.0f - c.g), c.b + t * (1.0f - c.b), 1.0f - t));
    return;
  }
  if (blurFrameCounter_ < totalBlurFrameNum) {
    // One iteration a frame, between the two cache textures; each reads what the last one drew.
    engine::RenderTexture* next = engine::RenderTexture::GetTemporary(cacheRTWidth, cacheRTHeight);
    // At counter 0 A is read and B receives the result, at counter 1 the other way round. The
    // texture read is released and cleared, so one pointer is left set, which newestTexture
    // depends on.
    engine::RenderTexture*& source = blurFrameCounter_ % 2 == 0 ? blurCacheRTA : blurCacheRTB;
    engine::RenderTexture*& into = blurFrameCounter_ % 2 == 0 ? blurCacheRTB : blurCacheRTA;
    {
      engine::RenderPipeline::PixelScope pixels;
      if (source) engine::Graphics::Blit(source, next, BlurMat(), 0, true);
    }
    engine::RenderTexture::ReleaseTemporary(source);
    source = nullptr;
    engine::RenderTexture::ReleaseTemporary(into);
    into = next;
    ++blurFrameCounter_;
  } else if (_state == State::BlurringBlit) {
    Log("Blur fin");
    engine::Ref<QvCameraPauseCacheBlur> self(this);
    // Raised while the state is still BlurringBlit, so a restore asked for by a listener goes into
    // the waiting slot and is found just below.
    OnBlurringFullyFinalized.Invoke();
    if (!self.Get()) return;
    _state = State::BlurFinBlit;
    if (delayMethodToCall == Deferred::StartRestore) {
      // The restore waits for the end of the frame, and the slot is read again then because
      // another command may have replaced it. The reference is a parameter, not a capture: the
      // coroutine keeps its parameters, while the captures would die with the temporary lambda.
      StartCoroutine([](engine::Ref<QvCameraPauseCacheBlur> me) -> engine::IEnumerator {
        co_yield engine::WaitForEndOfFrame();
        if (QvCameraPauseCacheBlur* b = me.Get(); b && b->delayMethodToCall == Deferred::StartRestore) b->CallStartRestore();
      }(self));
    }
  }
  // The tint deepens with the iterations made: at 3 of 10 a red tint of 0.88 gives 1 - 0.12 x 0.3
  // = 0.964. A total of zero counts as complete, which avoids the division.
  const float k = std::clamp(totalBlurFrameNum > 0 ? static_cast<float>(blurFrameCounter_) / static_cast<float>(totalBlurFrameNum) : 1.0f,
                             0.0f, 1.0f);
  const engine::Color c = finalPauseColorTint;
  DrawToScreen(newestTexture(), 1,
               engine::Color(1.0f + (c.r - 1.0f) * k, 1.0f + (c.g - 1.0f) * k, 1.0f + (c.b - 1.0f) * k, 1.0f + (c.a - 1.0f) * k));
}
