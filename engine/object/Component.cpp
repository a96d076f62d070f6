/*
 * Forwards a component's transform and tag to its game object, with fallbacks while it has none.
 */
#include "engine/object/Component.h"

#include "engine/object/GameObject.h"

namespace engine {

Component::Component() = default;
Component::Component(const Component& other) : Object(other) {}
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
  // Static, because the returned reference must outlive the call.
  static const std::string kNone;
  return gameObject_ ? gameObject_->tag() : kNone;
}

}  // namespace engine
