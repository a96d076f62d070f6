#pragma once
// The column form of the scaled layout group, for sub-page lists and scrolling panels.
#include "ui/widgets/CUI_ScaledHVLayoutGroup.h"

class CUI_VerticalLayoutGroup : public engine::Cloneable<CUI_VerticalLayoutGroup, CUI_ScaledHVLayoutGroup> {
 public:
  void CalculateLayoutInputHorizontal() override {
    CUI_ScaledHVLayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};
