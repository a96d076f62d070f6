#pragma once
// A component that can be enabled and disabled.
#include "engine/object/Component.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  bool enabled() const { return enabled_; }
  void enabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  // Called when enabled changes while the object is active in the hierarchy.
  virtual void EnabledChanged(bool nowEnabled) {}

 private:
  bool enabled_ = true;
};

}  // namespace engine
