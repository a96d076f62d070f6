#pragma once
// The touchscreen: the current touches, and the position and press of the primary one.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/InputDevice.h"

namespace engine {

enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int32_t fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Touchscreen final : public InputDevice {
 public:
  Touchscreen();
  void BeginTouch(int32_t fingerId, Vector2 position);
  void MoveTouch(int32_t fingerId, Vector2 position);
  void EndTouch(int32_t fingerId);
  // The current touches in the order they began; an ended touch stays for the frame it ended in.
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  friend class InputSystem;
  void ApplyTouch(int32_t fingerId, Vector2 position, TouchPhase phase);
  void BeginFrame();
  std::vector<Touch> touches_;
  InputControl* positionControl_;
  InputControl* pressControl_;
};

}  // namespace engine
