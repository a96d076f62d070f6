#pragma once
// The keyboard: one button control per key.
#include <string_view>

#include "engine/input/InputDevice.h"

namespace engine {

class Keyboard final : public InputDevice {
 public:
  Keyboard();
  // Key names as in paths: "a".."z", "0".."9", "space", "enter", "escape", "tab", "backspace",
  // "leftShift", "upArrow", "f1".."f12", … An unknown name is logged and ignored.
  void Press(std::string_view key);
  void Release(std::string_view key);
  // Press and release, both in the next update.
  void Tap(std::string_view key);
  bool IsKeyPressed(std::string_view key) const;
};

}  // namespace engine
