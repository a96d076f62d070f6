/*
 * Orbits its object horizontally around a target, at `speed` degrees a second, keeping it facing
 * the target.
 */
#include "graphics/scene/CamRotate.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CamRotate);

void CamRotate::Update() {
  engine::Transform* t = target.Get();
  if (!t) return;
  const engine::Vector3 pivot = t->position();
  const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, engine::Time::deltaTime() * speed, 0.0f);
  engine::Transform* self = transform();
  self->position(pivot + turn * (self->position() - pivot));
  // Uses the position just set, so the view direction matches this frame's place.
  self->rotation(engine::Quaternion::LookRotation(pivot - self->position()));
}
