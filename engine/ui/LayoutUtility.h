#pragma once
// The sizes the layout elements of one rectangle report: per property, the element of the highest
// priority that has an opinion wins, ties take the largest value; 0 when none has one.
#include <cstdint>

namespace engine {

class RectTransform;

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform* rect, int32_t axis);
  // Never less than the minimum size.
  static float GetPreferredSize(const RectTransform* rect, int32_t axis);
  static float GetFlexibleSize(const RectTransform* rect, int32_t axis);
};

}  // namespace engine
