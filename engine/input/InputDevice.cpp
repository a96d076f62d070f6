/*
 * Builds a device's controls and finds them by name. New values are not written here: Queue passes
 * them to InputSystem, which applies them in its next Update.
 */
#include "engine/input/InputDevice.h"

#include "engine/input/IgnoreCase.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputDevice::InputDevice(std::string name) : name_(std::move(name)) {}
InputDevice::~InputDevice() = default;

InputControl& InputDevice::AddControl(std::string name, InputControl::Kind kind, bool noisy) {
  controls_.emplace_back(new InputControl(this, name, kind, noisy, nullptr, 0));
  // This refers to the heap object, not the vector slot, so it stays valid when the two
  // emplace_back calls below make controls_ grow. For "scroll" the list gains "scroll", "scroll/x"
  // and "scroll/y".
  InputControl& parent = *controls_.back();
  if (kind == InputControl::Kind::Vector2) {
    controls_.emplace_back(new InputControl(this, name + "/x", InputControl::Kind::Axis, noisy, &parent, 0));
    controls_.emplace_back(new InputControl(this, name + "/y", InputControl::Kind::Axis, noisy, &parent, 1));
  }
  return parent;
}

InputControl* InputDevice::TryGetControl(std::string_view controlName) const {
  for (const auto& c : controls_) {
    if (detail::EqualsIgnoreCase(c->name(), controlName)) return c.get();
  }
  return nullptr;
}

bool InputDevice::AnyButtonPressedThisFrame() const {
  for (const auto& c : controls_)
    if (c->kind() == InputControl::Kind::Button && c->wasPressedThisFrame()) return true;
  return false;
}

void InputDevice::Queue(InputControl& control, Vector2 value) { InputSystem::QueueControl(control, value); }

}  // namespace engine
