#pragma once
// The size-change report of UI rectangles: a watched component hears, once a frame before the late
// updates, that its rectangle's size differs from what it was at the last check (a resized screen,
// a parent's new size, a changed size delta). Rectangles are computed from their parents on
// demand, so the report compares sizes rather than tracking every change.
#include <functional>

#include "engine/base/Math.h"

namespace engine {

class Component;

class RectTransformDimensions {
 public:
  // Watches the rectangle of the component's object; the first check only records its size.
  // Returns an id for Unwatch. A destroyed component's watch ends by itself.
  static int Watch(Component* owner, std::function<void()> onChange);
  static void Unwatch(int id);
  // Runs once a frame from the frame loop.
  static void CheckAll();
};

}  // namespace engine
