#pragma once
// The base of layout groups: padding, child alignment, the laid-out children (active children
// that do not ignore layout) and the totals the group reports per axis, with the helpers that
// place a child along an axis from the top left of the group.
#include <cstdint>
#include <vector>

#include "engine/object/MonoBehaviour.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t horizontal() const { return left + right; }
  int32_t vertical() const { return top + bottom; }
};

class LayoutGroup : public MonoBehaviour, public ILayoutElement, public ILayoutController {
 public:
  const RectOffset& padding() const { return padding_; }
  void padding(RectOffset value) {
    padding_ = value;
    SetDirty();
  }
  TextAnchor childAlignment() const { return childAlignment_; }
  void childAlignment(TextAnchor value) {
    if (value == childAlignment_) return;
    childAlignment_ = value;
    SetDirty();
  }

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  float GetTotalMinSize(int32_t axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int32_t axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int32_t axis) const { return totalFlexible_[axis]; }
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  RectTransform* rectTransform() const;
  // Queues the group's rectangle for the next layout rebuild while it is active.
  void SetDirty();

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override;

  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
  // Alignment on the axis: 0, 0.5 or 1 (column on axis 0, row on axis 1).
  float GetAlignmentOnAxis(int32_t axis) const;
  float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding) const;
  // Places the child at pos from the top left on the axis, with the size when one is given.
  static void SetChildAlongAxis(RectTransform* child, int32_t axis, float pos, float scaleFactor);
  static void SetChildAlongAxis(RectTransform* child, int32_t axis, float pos, float size, float scaleFactor);

  template <class T>
  void SetProperty(T& field, T value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
  std::vector<RectTransform*> rectChildren_;
};

}  // namespace engine
