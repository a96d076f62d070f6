/*
 * Walks from the component's own transform up its parents, writing the rest pose to each, until
 * the set level or the root is reached.
 */
#include "graphics/vfx/QvResetTransform.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvResetTransform);

void QvResetTransform::ResetNow() {
  engine::Transform* t = transform();
  for (int32_t level = 0; t; ++level, t = t->parent()) {
    t->localPosition(engine::Vector3());
    t->localRotation(engine::Quaternion::identity());
    t->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    // Checked after the reset, so level 0 still resets the object itself and level 2 resets three
    // transforms.
    if (level >= resetInParentLevel) break;
  }
}
