/*
 * Gives a control its path and reads its value as a float, a vector or a strength, with RawValue
 * as the single source for all of them.
 */
#include "engine/input/InputControl.h"

#include <cmath>

#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputControl::InputControl(InputDevice* device, std::string name, Kind kind, bool noisy, InputControl* parent, int component)
    : device_(device), name_(std::move(name)), kind_(kind), noisy_(noisy), parent_(parent), component_(component) {
  path_ = "<" + device_->name() + ">/" + name_;
}

Vector2 InputControl::RawValue() const {
  // A child control reads its parent's stored value live: component 0 is x, any other is y.
  if (parent_) return {component_ == 0 ? parent_->value_.x : parent_->value_.y, 0.0f};
  return value_;
}

float InputControl::ReadFloat() const {
  Vector2 v = RawValue();
  return kind_ == Kind::Vector2 ? v.magnitude() : v.x;
}

Vector2 InputControl::ReadVector2() const { return RawValue(); }

// The sign is dropped, so an axis at -0.8 reads -0.8 as a float but has strength 0.8 and can count
// as pressed.
float InputControl::magnitude() const {
  Vector2 v = RawValue();
  return kind_ == Kind::Vector2 ? v.magnitude() : std::fabs(v.x);
}

bool InputControl::IsPressed() const { return magnitude() >= kPressPoint; }

bool InputControl::wasPressedThisFrame() const {
  return pressedFrame_ >= 0 && pressedFrame_ == InputSystem::updateCount();
}

}  // namespace engine
