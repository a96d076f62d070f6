/*
 * Blends a camera's local pose toward an override pose as the screen narrows from 16:9 to 4:3.
 * Awake stores the starting pose, and each LateUpdate blends from that stored pose using the
 * current screen's aspect. Awake must therefore read the camera before the first fit moves it.
 */
#include "graphics/scene/CL_WorldBossCameraPrefab.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_WorldBossCameraPrefab);

namespace {
constexpr float kWorldBossWideAspect = 1.7777778f;
constexpr float kWorldBossWideToNarrowSpan = -0.44444442f;  // 4/3 - 16/9

// Spherical interpolation along the shorter way; near-equal rotations blend linearly, where the
// arc's sine is too small to divide by.
engine::Quaternion WorldBossCameraSlerp(engine::Quaternion a, engine::Quaternion b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0.0f) {
    // q and -q are the same rotation, so flipping one sign selects the shorter arc.
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  if (dot > 0.9995f) return engine::Quaternion::Lerp(a, b, t);
  const float angle = std::acos(std::min(dot, 1.0f));
  const float s = std::sin(angle);
  const float wa = std::sin((1.0f - t) * angle) / s;
  const float wb = std::sin(t * angle) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}
}  // namespace

float CL_WorldBossCameraPrefab::NarrowScreenWeight(float aspect) {
  if (!(aspect < kWorldBossWideAspect)) return 0.0f;  // a NaN aspect counts as wide
  // Both differences are negative, so the ratio is positive: aspect 1.5 gives about -0.278 /
  // -0.444 = 0.625. The clamp holds screens narrower than 4:3 at 1.
  return std::clamp((aspect - kWorldBossWideAspect) / kWorldBossWideToNarrowSpan, 0.0f, 1.0f);
}

float CL_WorldBossCameraPrefab::ScreenAspect() {
  const int32_t h = engine::Screen::height();
  // The fallback of 1 is narrower than 4:3, so a screen without height gets the full override
  // pose.
  return h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 1.0f;
}

void CL_WorldBossCameraPrefab::FitCameraToScreenShape(engine::Transform* camera, engine::Vector3 originalPosition,
                                                      engine::Quaternion originalRotation,
                                                      const engine::Transform* override4_3, float aspect) {
  if (!camera || !override4_3 || !(aspect < kWorldBossWideAspect)) return;
  const float t = NarrowScreenWeight(aspect);
  const engine::Vector3 to = override4_3->localPosition();
  // Starting from the stored pose, not the camera's current one, keeps repeated calls from
  // creeping toward the override.
  camera->localPosition(originalPosition + (to - originalPosition) * t);
  camera->localRotation(WorldBossCameraSlerp(originalRotation, override4_3->localRotation(), t));
}

void CL_WorldBossCameraPrefab::Awake() {
  if (engine::Camera* c = cam.Get()) {
    originalCameraPosition = c->transform()->localPosition();
    originalCameraRotation = c->transform()->localRotation();
  }
}

void CL_WorldBossCameraPrefab::LateUpdate() {
  if (engine::Camera* c = cam.Get())
    FitCameraToScreenShape(c->transform(), originalCameraPosition, originalCameraRotation,
                           aspect_4_3_CameraTransformOverride.Get(), ScreenAspect());
}
