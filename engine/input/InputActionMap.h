#pragma once
// A named group of actions that is switched on and off together.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine {

class InputActionAsset;

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  InputActionAsset* asset() const { return asset_; }
  InputAction& AddAction(std::string name, InputActionType type = InputActionType::Button);
  // Exact name; null when absent.
  InputAction* FindAction(std::string_view name) const;
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  // Enabled when any of its actions is.
  bool enabled() const;
  void Enable();
  void Disable();

 private:
  friend class InputActionAsset;
  InputActionMap(InputActionAsset* asset, std::string name) : asset_(asset), name_(std::move(name)) {}
  InputActionAsset* asset_;
  std::string name_;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace engine
