#include "engine/object/RectTransform.h"

#include <typeinfo>

namespace engine {

namespace {
// The parent as a rect transform: a rectangle is measured up the whole chain of its parents, many
// times a frame, and a transform of that very class needs no walk of the class tree to say so.
const RectTransform* ParentRect(const Transform* p) {
  if (!p) return nullptr;
  if (&typeid(*p) == &typeid(RectTransform)) return static_cast<const RectTransform*>(p);
  return dynamic_cast<const RectTransform*>(p);
}
}  // namespace

Rect RectTransform::rect() const {
  Vector2 parentSize;
  if (auto* p = ParentRect(parent())) parentSize = p->rect().size();
  Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
  const Rect r = rect();
  corners = {Vector3{r.xMin(), r.yMin(), 0.0f}, Vector3{r.xMin(), r.yMax(), 0.0f}, Vector3{r.xMax(), r.yMax(), 0.0f},
             Vector3{r.xMax(), r.yMin(), 0.0f}};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
  GetLocalCorners(corners);
  for (auto& c : corners) c = TransformPoint(c);
}

}  // namespace engine
