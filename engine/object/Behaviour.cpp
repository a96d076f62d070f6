#include "engine/object/Behaviour.h"

#include "engine/object/GameObject.h"

namespace engine {

void Behaviour::enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject() && gameObject()->activeInHierarchy()) EnabledChanged(value);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
