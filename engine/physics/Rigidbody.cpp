/*
 * Turns forces into velocity and velocity into movement. AddExplosionForce works out a direction
 * and a strength and leaves the rest to AddForce, which changes only the velocity; Update then
 * moves the object. A kinematic body ignores both.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Rigidbody, "Rigidbody");

namespace engine {

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (isKinematic) return;
  // A mass of zero or less counts as 1, which keeps the divisions below finite.
  const float m = mass > 0.0f ? mass : 1.0f;
  const float dt = Time::deltaTime();
  switch (mode) {
    case ForceMode::Force: velocity = velocity + force * (dt / m); break;
    case ForceMode::Acceleration: velocity = velocity + force * dt; break;
    case ForceMode::Impulse: velocity = velocity + force * (1.0f / m); break;
    case ForceMode::VelocityChange: velocity = velocity + force; break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  const Vector3 here = transform()->position();
  const Vector3 origin = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
  const Vector3 away = here - origin;
  // The strength fades with the distance to the real centre; the lowered origin affects only the
  // direction.
  const float distance = (here - explosionPosition).magnitude();
  if (explosionRadius > 0.0f && distance > explosionRadius) return;
  const float strength = explosionRadius > 0.0f ? explosionForce * (1.0f - distance / explosionRadius) : explosionForce;
  const float length = away.magnitude();
  // A body at the very centre is thrown straight up.
  const Vector3 dir = length > 1e-6f ? away * (1.0f / length) : Vector3(0.0f, 1.0f, 0.0f);
  AddForce(dir * strength, mode);
}

void Rigidbody::Update() {
  if (isKinematic) return;
  const float dt = Time::deltaTime();
  transform()->position(transform()->position() + velocity * dt);
  // The factor stops at zero, so a strong drag halts the body instead of reversing it: drag 3 over
  // 0.5 s would otherwise give -0.5.
  if (drag > 0.0f) velocity = velocity * std::max(0.0f, 1.0f - drag * dt);
}

}  // namespace engine
