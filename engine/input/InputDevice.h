#pragma once
// An input device: its named controls, and whether it is switched on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace engine {

class InputDevice {
 public:
  virtual ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // The layout name used in paths: "Keyboard", "Mouse", "Touchscreen".
  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  // A control by its name below the device ("space", "scroll/y"), compared without case.
  InputControl* TryGetControl(std::string_view controlName) const;
  const std::vector<std::unique_ptr<InputControl>>& allControls() const { return controls_; }
  // Some button control of the device went down in the current input frame.
  bool AnyButtonPressedThisFrame() const;

 protected:
  explicit InputDevice(std::string name);
  InputControl& AddControl(std::string name, InputControl::Kind kind, bool noisy = false);
  // Queues a state change of one of this device's controls.
  void Queue(InputControl& control, Vector2 value);

 private:
  friend class InputSystem;
  std::string name_;
  bool enabled_ = true;
  std::vector<std::unique_ptr<InputControl>> controls_;
};

}  // namespace engine
