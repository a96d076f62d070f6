#include "engine/object/Behaviour.h"

#include "engine/object/GameObject.h"
#include "engine/object/ObjectRegistry.h"

namespace engine {

void Behaviour::enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Whether its frame hooks run may have changed.
  detail::TouchRunnable();
  if (gameObject() && gameObject()->activeInHierarchy()) EnabledChanged(value);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
