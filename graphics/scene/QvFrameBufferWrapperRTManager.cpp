/*
 * Lends the screen's cameras a temporary texture for one frame and copies it to the screen.
 * LateUpdate takes the texture, the redirect component points its camera at it before culling and
 * back after rendering, and the manager's own camera triggers the copy and the return to the pool
 * once it has rendered. That camera therefore has to render after the redirected ones. The two
 * classes meet only in CurrentFrameBufferRT and the pipeline's callbacks.
 */
#include "graphics/scene/QvFrameBufferWrapperRTManager.h"

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "graphics/postprocess/QvGraphicsUtil.h"

CLIENT_REGISTER_COMPONENT(QvFrameBufferWrapperRTManager);
CLIENT_REGISTER_COMPONENT(QvCameraTargetTextureRedirectToWrapper);

// Null stands for the screen, both without a manager and while it holds no wrapper.
engine::RenderTexture* QvFrameBufferWrapperRTManager::CurrentFrameBufferRT() {
  const QvFrameBufferWrapperRTManager* manager = Instance();
  return manager ? manager->CorrectFrameBufferRT() : nullptr;
}

// Takes no texture itself: CorrectFrameBufferRT stays null until the next LateUpdate.
void QvFrameBufferWrapperRTManager::TurnOn(int32_t msaa) {
  ShouldWrapFrameBuffer = true;
  WrapperRtMSAA = msaa;
  if (engine::Camera* c = lastCamera.Get()) c->enabled(true);
}

void QvFrameBufferWrapperRTManager::TurnOff() {
  ShouldWrapFrameBuffer = false;
  if (engine::Camera* c = lastCamera.Get()) c->enabled(false);
  // With its camera off, AfterCameraRendered no longer runs to give the wrapper back, so it is
  // released here.
  ReleaseAllRT();
}

void QvFrameBufferWrapperRTManager::ReleaseAllRT() {
  if (_wrapperRT) engine::RenderTexture::ReleaseTemporary(_wrapperRT);
  _wrapperRT = nullptr;
}

void QvFrameBufferWrapperRTManager::Start() {
  if (gameObject()) lastCamera = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  // The copying camera runs only while wrapping is on.
  if (engine::Camera* c = lastCamera.Get()) c->enabled(false);
  // The callback holds a reference rather than the bare pointer, so a manager that is gone is
  // skipped.
  engine::Ref<QvFrameBufferWrapperRTManager> self(this);
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* camera) {
    if (QvFrameBufferWrapperRTManager* m = self.Get()) m->AfterCameraRendered(camera);
  });
}

void QvFrameBufferWrapperRTManager::LateUpdate() {
  if (ShouldWrapFrameBuffer && !_wrapperRT) {
    _wrapperRT = engine::RenderTexture::GetTemporary(engine::Screen::width(), engine::Screen::height());
    // Remembered separately because TurnOn may change WrapperRtMSAA while this texture is still in
    // use.
    wrapperSamples_ = WrapperRtMSAA;
    return;
  }
  // A wrapper the copying camera did not give back (it did not render) goes back to the pool
  // here rather than being held on to.
  ReleaseAllRT();
}

void QvFrameBufferWrapperRTManager::AfterCameraRendered(engine::Camera* camera) {
  if (!camera || camera != lastCamera.Get()) return;
  if (ShouldWrapFrameBuffer && _wrapperRT) {
    // The copy is needed only when pixels are really drawn; the texture goes back to the pool
    // either way.
    if (engine::RenderPipeline::drawingPixels()) QvGraphicsUtil::Blit(_wrapperRT, nullptr, false);
    engine::RenderTexture::ReleaseTemporary(_wrapperRT);
  }
  _wrapperRT = nullptr;
}

void QvFrameBufferWrapperRTManager::OnDisable() { ReleaseAllRT(); }

void QvFrameBufferWrapperRTManager::OnDestroy() {
  engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
  ReleaseAllRT();
  // The override replaces the base's version, which runs only through this call.
  CSingleton<QvFrameBufferWrapperRTManager>::OnDestroy();
}

void QvCameraTargetTextureRedirectToWrapper::Start() {
  if (!cam.Get() && gameObject()) cam = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  // Read before the callbacks are added, while the camera still has its own target.
  if (engine::Camera* c = cam.Get()) originalTargetTexture = c->targetTexture();
  engine::Ref<QvCameraTargetTextureRedirectToWrapper> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    QvCameraTargetTextureRedirectToWrapper* me = self.Get();
    // Without a manager the camera keeps its own target; with one that is not wrapping, the null
    // below sends it to the screen.
    if (!me || !camera || camera != me->cam.Get() || !QvFrameBufferWrapperRTManager::Instance()) return;
    // Set anew for each render, because the wrapper is taken and given back frame by frame.
    camera->targetTexture(QvFrameBufferWrapperRTManager::CurrentFrameBufferRT());
  });
  // The target it started with is its own again once it has drawn.
  postRenderHandle_ = engine::RenderPipeline::onPostRender().Add([self](engine::Camera* camera) {
    QvCameraTargetTextureRedirectToWrapper* me = self.Get();
    if (me && camera && camera == me->cam.Get()) camera->targetTexture(me->originalTargetTexture);
  });
}

// Both callbacks are removed by the handles that Start kept.
void QvCameraTargetTextureRedirectToWrapper::OnDestroy() {
  engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  engine::RenderPipeline::onPostRender().Remove(postRenderHandle_);
}
