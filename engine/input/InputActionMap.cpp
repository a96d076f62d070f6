/*
 * Creates and owns the actions of a group, finds them by name with the first match winning, and
 * passes enabling and disabling on to each.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>

namespace engine {

InputAction& InputActionMap::AddAction(std::string name, InputActionType type) {
  // Plain new is needed because InputAction's constructor is private and open to this class as a
  // friend, which std::make_unique is not.
  actions_.emplace_back(new InputAction(this, std::move(name), type));
  return *actions_.back();
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
  for (const auto& a : actions_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

bool InputActionMap::enabled() const {
  return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->enabled(); });
}
void InputActionMap::Enable() {
  for (auto& a : actions_) a->Enable();
}
void InputActionMap::Disable() {
  for (auto& a : actions_) a->Disable();
}

}  // namespace engine
