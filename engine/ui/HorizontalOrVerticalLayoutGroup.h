#pragma once
// A layout group that stacks its children in one row or column. Per axis it may control the
// children's sizes, force them to expand into spare room, and count each child at its local scale
// so that scaled children take the space they are drawn in.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void spacing(float v) { SetProperty(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  void childForceExpandWidth(bool v) { SetProperty(forceExpand_[0], v); }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  void childForceExpandHeight(bool v) { SetProperty(forceExpand_[1], v); }
  bool childControlWidth() const { return control_[0]; }
  void childControlWidth(bool v) { SetProperty(control_[0], v); }
  bool childControlHeight() const { return control_[1]; }
  void childControlHeight(bool v) { SetProperty(control_[1], v); }
  bool childScaleWidth() const { return scale_[0]; }
  void childScaleWidth(bool v) { SetProperty(scale_[0], v); }
  bool childScaleHeight() const { return scale_[1]; }
  void childScaleHeight(bool v) { SetProperty(scale_[1], v); }

 protected:
  // The totals of the children on the axis; the axis lies across the group when it is not the
  // group's direction.
  void CalcAlongAxis(int32_t axis, bool isVertical);
  void SetChildrenAlongAxis(int32_t axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int32_t axis, float& min, float& preferred, float& flexible) const;
  float ScaleOf(RectTransform* child, int32_t axis) const;

  float spacing_ = 0.0f;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool scale_[2] = {false, false};
};

}  // namespace engine
