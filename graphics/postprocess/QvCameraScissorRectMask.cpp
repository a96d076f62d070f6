/*
 * Just before its camera is drawn, turns the scissor rectangle into a viewport and a shifted,
 * scaled projection frame, or puts the camera back to the whole target when the test is off. A
 * pre-cull handler added at start drives this until the component is destroyed; with the automatic
 * run off, UpdateScissorRect has to be called by hand.
 */
#include "graphics/postprocess/QvCameraScissorRectMask.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"

CLIENT_REGISTER_COMPONENT(QvCameraScissorRectMask);

engine::Camera* QvCameraScissorRectMask::cam() {
  if (!_cam.Get()) _cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  return _cam.Get();
}

// The corner is clamped first, as the sides are cut to what it leaves: x 0.8 with width 0.5 gives
// width 0.2. Sides stay above zero because SetScissorRect divides by them.
engine::Rect QvCameraScissorRectMask::ClampScissorRect(engine::Rect r) {
  r.x = std::clamp(r.x, 0.0f, 0.999f);
  r.y = std::clamp(r.y, 0.0f, 0.999f);
  r.width = std::min(std::clamp(r.width, 0.001f, 1.0f), 1.0f - r.x);
  r.height = std::min(std::clamp(r.height, 0.001f, 1.0f), 1.0f - r.y);
  return r;
}

void QvCameraScissorRectMask::SetScissorRect(engine::Camera* camera, engine::Rect r, bool remapRenderAreaToScissorRect,
                                             bool mulM2, bool mulM3) {
  if (!camera) return;
  const engine::Rect c = ClampScissorRect(r);
  // Done before the aspect is read, so the rectangle of an earlier drawing does not shape this
  // one.
  camera->rect({0.0f, 0.0f, 1.0f, 1.0f});
  camera->ResetProjectionMatrix();
  // The projection made for the whole screen, then moved in projection space: a point at g (0..1
  // across the whole-screen picture) lands at s × g + (1 − s + t) / 2 of the viewport; the
  // enlargement m2 divides that by the rectangle's side, the shift m3 takes x / w (y / h) off.
  const float aspect = camera->aspect();
  const engine::Vector2 t = TranslateRenderResultPosInProjectionSpace, sc = ScaleRenderResultInProjectionSpace;
  // With every flag on, scale 1 and no shift, at 0.25 and side 0.5 give start 0 − 0.25 / 0.5 =
  // −0.5 and size 1 / 0.5 = 2: the viewport shows 0.25 to 0.75 of the picture.
  const auto axis = [mulM2, mulM3](float s, float shift, float at, float side, float& start, float& size) {
    const float enlarge = mulM2 ? side : 1.0f;
    start = (1.0f - s + shift) * 0.5f / enlarge - (mulM3 ? at / side : 0.0f);
    size = s / enlarge;
  };
  engine::Rect frame;
  axis(sc.x, t.x, c.x, c.width, frame.x, frame.width);
  axis(sc.y, t.y, c.y, c.height, frame.y, frame.height);
  if (remapRenderAreaToScissorRect) camera->rect(c);
  camera->SetProjectionFrame(frame, aspect);
}

void QvCameraScissorRectMask::UpdateScissorRect() {
  SetScissorRect(cam(), scissorRect, ResizeRenderAreaToScissorRect,
                 ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft,
                 OffsetCameraRenderAreaToMakeScissorTestFinish);
}

void QvCameraScissorRectMask::Start() {
  // The handler holds a Ref and looks the component up on each call, doing nothing once it is
  // gone.
  engine::Ref<QvCameraScissorRectMask> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    if (QvCameraScissorRectMask* me = self.Get()) me->OnCameraPreCull(camera);
  });
}

void QvCameraScissorRectMask::OnDestroy() {
  // The handle is −1 if Start never ran, and there is nothing to remove.
  if (preCullHandle_ >= 0) engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  preCullHandle_ = -1;
}

void QvCameraScissorRectMask::OnCameraPreCull(engine::Camera* camera) {
  // The event comes for other cameras too, so they are filtered out here.
  if (!autoRunOnPreRender || !camera || camera != cam()) return;
  if (doScissorTest) {
    UpdateScissorRect();
  } else {
    camera->rect({0.0f, 0.0f, 1.0f, 1.0f});
    camera->ResetProjectionMatrix();
  }
}
