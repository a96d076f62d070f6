/*
 * Turns an object about the world's vertical axis, starting from the rotation Start caches.
 */
#include "graphics/scene/CWorldYAxisRotator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CWorldYAxisRotator);

void CWorldYAxisRotator::Start() { worldRotationCache = transform()->rotation(); }

void CWorldYAxisRotator::LateUpdate() {
  engine::Transform* t = transform();
  if (mode == Mode::AlwaysConst) {
    const float angle = speed * 360.0f * engine::Time::timeSinceLevelLoad();
    // The yaw multiplies from the left, so it turns about the world's axis. The cache stays at the
    // starting rotation here, whereas the other mode advances it each frame.
    t->rotation(engine::Quaternion::Euler(0.0f, angle, 0.0f) * worldRotationCache);
    return;
  }
  const float dt = useUnscaledDeltaTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  t->rotation(engine::Quaternion::Euler(0.0f, speed * 360.0f * dt, 0.0f) * worldRotationCache);
  worldRotationCache = t->rotation();
}
