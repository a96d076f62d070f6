#pragma once
// The mouse messages of objects, sent as the frame's input is read (for the mouse's left button,
// or for the first touch while a finger is down). The object whose area is hit is the nearest one
// at or above the pointer's front-most UI hit with an IMouseHandler, unless a UI press or click
// handler comes first on the way up: a button takes its own press. Where no UI element is under
// the pointer, it is the object of the nearest 3D collider that the front-most camera showing the
// point sees there (within its far plane and culling mask), when that object has a handler. A pressed object gets
// OnMouseDown, OnMouseDrag each frame while the pointer is held, and OnMouseUp when it is released,
// wherever the pointer then is; the mouse entering and leaving an object's area sends OnMouseEnter
// and OnMouseExit.
#include "engine/base/Math.h"

namespace engine {

class GameObject;

class IMouseHandler {
 public:
  virtual ~IMouseHandler() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  // Every frame while the pointer is over the object (a touch: while it is held there).
  virtual void OnMouseOver() {}
  // After OnMouseUp, when the release happened over the object the press went down on.
  virtual void OnMouseUpAsButton() {}
};

class MouseEvents {
 public:
  // One frame: called by the frame loop after the input update.
  static void Send();
  // The object whose area is at the screen position, or null.
  static GameObject* TargetAt(Vector2 screenPosition);
};

}  // namespace engine
