/*
 * Sizes and places children in a line along one axis and side by side across the other, for rows
 * and columns alike. CalcAlongAxis sums up what the children need and reports the totals;
 * SetChildrenAlongAxis later reads them to share out the real size, so it needs the calculation
 * for the same axis first. Both get child sizes from GetChildSizes, which keeps measuring and
 * placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

float HorizontalOrVerticalLayoutGroup::ScaleOf(RectTransform* child, int32_t axis) const {
  if (!scale_[axis]) return 1.0f;
  return axis == 0 ? child->localScale().x : child->localScale().y;
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred,
                                                    float& flexible) const {
  if (control_[axis]) {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  } else {
    // A child whose size is not controlled has equal minimum and preferred sizes, so shrinking the
    // group never shrinks its slot.
    min = preferred = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
    flexible = 0.0f;
  }
  if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical) {
  const float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
  // True when the axis runs across the line: a row (isVertical false) gives false for axis 0 and
  // true for axis 1.
  const bool alongOtherAxis = isVertical != (axis == 1);
  for (RectTransform* child : rectChildren()) {
    float min = 0, preferred = 0, flexible = 0;
    GetChildSizes(child, axis, min, preferred, flexible);
    const float k = scale_[axis] ? (axis == 0 ? child->localScale().x : child->localScale().y) : 1.0f;
    min *= k;
    preferred *= k;
    flexible *= k;
    // Across the line the largest child decides; along it sizes add up. Preferred sizes 30 and 50
    // with padding 4 and spacing 10 give 54 across and 94 along.
    if (alongOtherAxis) {
      totalMin = std::max(totalMin, min + pad);
      totalPreferred = std::max(totalPreferred, preferred + pad);
      totalFlexible = std::max(totalFlexible, flexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after each child, including the last.
  if (!alongOtherAxis && !rectChildren().empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const float size = axis == 0 ? rt->rect().width : rt->rect().height;
  const float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  if (alongOtherAxis) {
    const float inner = size - pad;
    for (RectTransform* child : rectChildren()) {
      float min = 0, preferred = 0, flexible = 0;
      GetChildSizes(child, axis, min, preferred, flexible);
      const float k = ScaleOf(child, axis);
      // With inner 90, minimum 20 and preferred 50, a child gets 50, or 90 if it is flexible.
      const float required = std::clamp(inner, min, flexible > 0.0f ? size : preferred);
      const float start = GetStartOffset(axis, required * k);
      if (control_[axis]) {
        SetChildAlongAxis(child, axis, start, required, k);
      } else {
        const float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
        SetChildAlongAxis(child, axis, start + (required - own) * alignment, k);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0.0f;
  const float surplus = size - GetTotalPreferredSize(axis);
  // Spare room goes to flexible children by weight: a surplus of 60 over a total of 3 gives a
  // weight of 1 20 more. With no flexible child, the whole block is shifted by the alignment
  // instead.
  if (surplus > 0.0f) {
    if (GetTotalFlexibleSize(axis) == 0.0f)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - pad);
    else
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float lerp = 0.0f;
  // Equal totals would divide by zero. Otherwise, size 70 between totals 40 and 100 gives 0.5, so
  // a child of minimum 10 and preferred 30 gets 20.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    lerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)), 0.0f, 1.0f);
  for (RectTransform* child : rectChildren()) {
    float min = 0, preferred = 0, flexible = 0;
    GetChildSizes(child, axis, min, preferred, flexible);
    const float k = ScaleOf(child, axis);
    const float childSize = min + (preferred - min) * lerp + flexible * itemFlexibleMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(child, axis, pos, childSize, k);
    } else {
      const float own = axis == 0 ? child->sizeDelta().x : child->sizeDelta().y;
      // The child keeps its own size and is aligned in its slot: own size 40 in a slot of 60 at
      // alignment 0.5 starts 10 further in.
      SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment, k);
    }
    pos += childSize * k + spacing_;
  }
}

}  // namespace engine
