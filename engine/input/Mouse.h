#pragma once
// The mouse: pointer position and delta, scroll, and three buttons.
#include <string_view>

#include "engine/base/Math.h"
#include "engine/input/InputDevice.h"

namespace engine {

class Mouse final : public InputDevice {
 public:
  Mouse();
  // Buttons: "leftButton", "rightButton", "middleButton".
  void Press(std::string_view button);
  void Release(std::string_view button);
  // Moves the pointer; the delta control reads the move for the frame in which it happens.
  void MoveTo(Vector2 position);
  // Scrolls for one frame.
  void Scroll(Vector2 delta);
  Vector2 position() const;

 private:
  friend class InputSystem;
  Vector2 position_;  // the last queued position
  InputControl* positionControl_;
  InputControl* deltaControl_;
  InputControl* scrollControl_;
};

}  // namespace engine
