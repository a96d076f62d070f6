/*
 * Computes a rectangle relative to its pivot from the parent's size, the anchors and the size
 * delta.
 */
#include "engine/RectTransform.h"

namespace engine {

Rect RectTransform::rect() const {
  Vector2 parentSize;
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) parentSize = p->rect().size();
  // A parent 100 wide, anchors 0 to 1 and sizeDelta -20 give 80; pivot 0.5 then puts x at -40.
  Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

}  // namespace engine
