/*
 * Tests a world point in the box's own space, so that the box turns and scales with its object.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT_AS(engine::BoxCollider2D, "BoxCollider2D");

namespace engine {

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  const Transform* t = transform();
  if (!t || !isActiveAndEnabled()) return false;
  // The point takes the object's own depth, as the caller gives only x and y.
  const Vector3 local = t->InverseTransformPoint(Vector3(world.x, world.y, t->position().z));
  return std::abs(local.x - offset.x) <= size.x * 0.5f && std::abs(local.y - offset.y) <= size.y * 0.5f;
}

}  // namespace engine
