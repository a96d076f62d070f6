#pragma once
// One control of an input device, addressed by a path such as "<Keyboard>/space".
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class InputDevice;

// One control of a device. A control of kind Vector2 has the sub-controls "x" and "y"
// ("<Mouse>/scroll/y"); a sub-control reads its parent's component.
class InputControl {
 public:
  enum class Kind : int32_t { Button = 0, Axis = 1, Vector2 = 2 };

  const std::string& name() const { return name_; }
  // The full path, "<Keyboard>/space".
  const std::string& path() const { return path_; }
  InputDevice& device() const { return *device_; }
  Kind kind() const { return kind_; }
  // Noisy controls (pointer position and delta) change without the user meaning anything by it;
  // interactive rebinding ignores them.
  bool noisy() const { return noisy_; }

  float ReadFloat() const;
  Vector2 ReadVector2() const;
  float magnitude() const;
  // Actuated at or beyond the press point (0.5).
  bool IsPressed() const;
  // Went from released to pressed in the current input frame.
  bool wasPressedThisFrame() const;

  static constexpr float kPressPoint = 0.5f;

 private:
  friend class InputDevice;
  friend class InputSystem;
  InputControl(InputDevice* device, std::string name, Kind kind, bool noisy, InputControl* parent, int component);
  Vector2 RawValue() const;

  InputDevice* device_;
  std::string name_;
  std::string path_;
  Kind kind_;
  bool noisy_;
  InputControl* parent_;  // for a sub-control
  int component_;         // 0 = x, 1 = y of the parent
  Vector2 value_;
  int64_t pressedFrame_ = -1;
};

}  // namespace engine
