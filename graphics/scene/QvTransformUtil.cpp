/*
 * Copies the local position, replaces the components that were given and writes it back; a null
 * transform is ignored.
 */
#include "graphics/scene/QvTransformUtil.h"

#include "engine/object/Transform.h"

void QvTransformUtil::EditLocalPos(engine::Transform* t, std::optional<float> newX, std::optional<float> newY, std::optional<float> newZ) {
  if (!t) return;
  engine::Vector3 p = t->localPosition();
  if (newX) p.x = *newX;
  if (newY) p.y = *newY;
  if (newZ) p.z = *newZ;
  t->localPosition(p);
}
