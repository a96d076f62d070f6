/*
 * Moves the battle camera from a coroutine, one curve sample a frame, and looks the camera up
 * again at each use instead of keeping a pointer across frames. The flag shaking_ tells OnDisable
 * whether a shake has left the camera to be put back.
 */
#include "graphics/callers/QvCameraShackCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/scene/IQvBattleView.h"

CLIENT_REGISTER_COMPONENT(QvCameraShackCaller);

namespace {
engine::Transform* ShakenCameraTransform() {
  const auto rig = IQvBattleView::CurrentCamera();
  engine::Camera* camera = rig ? rig->mainCamera : nullptr;
  return camera ? camera->transform() : nullptr;
}
}  // namespace

engine::IEnumerator QvCameraShackCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  if (!ShakenCameraTransform()) co_return;
  shaking_ = true;
  float elapsed = 0.0f;
  // Elapsed time grows after sampling, so the first sample is at 0 and none reaches 1. A duration
  // of 0 skips the loop, and with it the division.
  while (elapsed < duration) {
    const float x = cameraDisplacementX_OverTime.Evaluate(elapsed / duration);
    const float y = cameraDisplacementY_OverTime.Evaluate(elapsed / duration);
    elapsed += engine::Time::deltaTime();
    // Asked each frame: the battle may close during the shake.
    engine::Transform* camera = ShakenCameraTransform();
    if (!camera) break;
    camera->localPosition(engine::Vector3(x * intensity, y * intensity, 0.0f));
    co_yield nullptr;
  }
  if (engine::Transform* camera = ShakenCameraTransform()) camera->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  shaking_ = false;
}

void QvCameraShackCaller::OnDisable() {
  // The object going off stops the shake where it stands: the camera goes home.
  if (!shaking_) return;
  // Cleared so that a second disable leaves the camera alone.
  shaking_ = false;
  if (engine::Transform* camera = ShakenCameraTransform()) camera->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
}
