/*
 * Registers the light component, takes a light's direction from its object's rotation, and finds
 * the main light by a new scan on each call.
 */
#include "engine/render/Light.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/ObjectsOfType.h"
#include "engine/object/Transform.h"

// Scenes carry their sun by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Light, "Light");

namespace engine {

Vector3 Light::direction() const {
  const Vector3 forward{0.0f, 0.0f, 1.0f};
  if (const Transform* t = transform()) return t->rotation() * forward;
  return forward;
}

Light* Light::MainLight() {
  Light* best = nullptr;
  for (Light* l : detail::KeptObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled() || l->type() != LightType::Directional) continue;
    // The null test lets a light of zero intensity win when no other qualifies.
    if (!best || l->intensity() > best->intensity()) best = l;
  }
  return best;
}

}  // namespace engine
