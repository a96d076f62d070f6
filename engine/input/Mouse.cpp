/*
 * Creates the pointer, scroll and button controls and queues changes to them. The constructor
 * keeps pointers to the three vector controls, which stay valid because the device owns each
 * control on the heap.
 */
#include "engine/input/Mouse.h"

#include <string>

#include "engine/base/Debug.h"

namespace engine {

Mouse::Mouse()
    : InputDevice("Mouse"),
      positionControl_(&AddControl("position", InputControl::Kind::Vector2, true)),
      deltaControl_(&AddControl("delta", InputControl::Kind::Vector2, true)),
      scrollControl_(&AddControl("scroll", InputControl::Kind::Vector2)) {
  AddControl("leftButton", InputControl::Kind::Button);
  AddControl("rightButton", InputControl::Kind::Button);
  AddControl("middleButton", InputControl::Kind::Button);
}

void Mouse::Press(std::string_view button) {
  InputControl* c = TryGetControl(button);
  // The kind check keeps names such as "scroll" from being pressed like a button; they are logged
  // as unknown.
  if (c && c->kind() == InputControl::Kind::Button) {
    Queue(*c, {1.0f, 0.0f});
  } else {
    Debug::LogWarning("Mouse has no button " + std::string(button));
  }
}

void Mouse::Release(std::string_view button) {
  InputControl* c = TryGetControl(button);
  if (c && c->kind() == InputControl::Kind::Button) {
    Queue(*c, {0.0f, 0.0f});
  } else {
    Debug::LogWarning("Mouse has no button " + std::string(button));
  }
}

void Mouse::MoveTo(Vector2 position) {
  // The delta is measured from the last queued position, so several moves in one frame chain.
  Vector2 from = position_;
  // position_ runs ahead of the position control, which changes only in Update. Moves from (0, 0)
  // to (10, 0) and then (10, 5) queue deltas of (10, 0) and (0, 5).
  position_ = position;
  Queue(*positionControl_, position);
  Queue(*deltaControl_, position - from);
}

void Mouse::Scroll(Vector2 delta) { Queue(*scrollControl_, delta); }

Vector2 Mouse::position() const { return positionControl_->ReadVector2(); }

}  // namespace engine
