/*
 * Gathers the children that take part in layout, stores the totals per axis, and places children
 * from the top left corner using padding and alignment. Axis 0 is horizontal and axis 1 vertical
 * throughout. The horizontal input pass rebuilds rectChildren_, so it has to run before anything
 * that reads that list.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::SetDirty() {
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
  // Marks the rebuild directly, since SetDirty skips a group that is not active and enabled.
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  for (int i = 0; i < rt->childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
    if (!child || !child->gameObject()->activeInHierarchy()) continue;
    bool ignored = false;
    for (Component* c : child->gameObject()->GetComponents<Component>()) {
      auto* ig = dynamic_cast<ILayoutIgnorer*>(c);
      auto* b = dynamic_cast<Behaviour*>(c);
      // A disabled ignorer has no say, while one that is not a Behaviour cannot be disabled and
      // always counts.
      if (ig && (!b || b->isActiveAndEnabled()) && ig->ignoreLayout()) ignored = true;
    }
    if (!ignored) rectChildren_.push_back(child);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int32_t axis) const {
  const auto a = static_cast<int32_t>(childAlignment_);
  // The alignment counts row by row, three to a row: 5 gives 1 across (5 % 3 = 2) and 0.5 down (5
  // / 3 = 1).
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  RectTransform* rt = rectTransform();
  const float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0.0f;
  const float surplus = available - required;
  // Width 100, padding 10 on both sides and content 60 leave a surplus of 20, so centred children
  // start at 10 + 10 = 20. A negative surplus shifts the start back instead.
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int32_t axis, float pos, float scaleFactor) {
  if (!child) return;
  const float size = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
  // With both anchors on the parent's top left corner, sizeDelta is the child's actual size and
  // pos is measured from that corner.
  child->anchorMin({0, 1});
  child->anchorMax({0, 1});
  Vector2 p = child->anchoredPosition();
  if (axis == 0)
    p.x = pos + size * child->pivot().x * scaleFactor;
  else
    p.y = -pos - size * (1.0f - child->pivot().y) * scaleFactor;
  child->anchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int32_t axis, float pos, float size, float scaleFactor) {
  if (!child) return;
  Vector2 sd = child->sizeDelta();
  if (axis == 0)
    sd.x = size;
  else
    sd.y = size;
  child->sizeDelta(sd);
  SetChildAlongAxis(child, axis, pos, scaleFactor);
}

}  // namespace engine
