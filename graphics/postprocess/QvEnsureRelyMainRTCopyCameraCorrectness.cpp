/*
 * Sets a camera's enabled state, culling mask and depth anew at each call, looking the camera up
 * on its own object while none is set.
 */
#include "graphics/postprocess/QvEnsureRelyMainRTCopyCameraCorrectness.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

CLIENT_REGISTER_COMPONENT(QvEnsureRelyMainRTCopyCameraCorrectness);

void QvEnsureRelyMainRTCopyCameraCorrectness::Apply() {
  if (!cam && gameObject()) cam = engine::Ref<engine::Camera>(gameObject()->GetComponent<engine::Camera>());
  engine::Camera* c = cam.Get();
  if (!c) return;
  c->enabled(false);
  c->cullingMask(forceCullingMask);
  c->depth(0.0f);
}
