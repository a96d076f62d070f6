/*
 * Switches a component on and off, and counts it as active only while its object is active too.
 */
#include "engine/Behaviour.h"

#include "engine/GameObject.h"

namespace engine {

void Behaviour::enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object only the flag changes; no notification goes out.
  if (gameObject() && gameObject()->activeInHierarchy()) EnabledChanged(value);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
