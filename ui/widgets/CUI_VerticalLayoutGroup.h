/*
 * Passes the column direction to the base group's axis code and holds a template's settings until
 * the group wakes. In the four layout overrides the first argument is the axis, 0 for widths and 1
 * for heights, and the true asks for a vertical stack in both cases.
 */
#pragma once
// The column form of the scaled layout group, for sub-page lists and scrolling panels.
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "ui/widgets/CUI_ScaledHVLayoutGroup.h"

class CUI_VerticalLayoutGroup : public engine::Cloneable<CUI_VerticalLayoutGroup, CUI_ScaledHVLayoutGroup> {
 public:
  // What a template sets, by the group's own names; applied to the group when it wakes.
  struct Padding {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Padding, left), CLIENT_FIELD(Padding, right), CLIENT_FIELD(Padding, top),
                               CLIENT_FIELD(Padding, bottom)};
    }
  };

  static constexpr auto Fields() {
    using V = CUI_VerticalLayoutGroup;
    // The keys are the group's setting names, but the values land in the private members below, so
    // reading a template changes nothing in the live group before Awake.
    return record::FieldList{
        record::Member<V>("padding", &V::padding_),
        record::Member<V>("spacing", &V::spacing_),
        record::Member<V>("childAlignment", &V::childAlignment_),
        record::Member<V>("childForceExpandWidth", &V::forceExpandWidth_),
        record::Member<V>("childForceExpandHeight", &V::forceExpandHeight_),
        record::Member<V>("childControlWidth", &V::controlWidth_),
        record::Member<V>("childControlHeight", &V::controlHeight_),
        record::Member<V>("childScaleWidth", &V::scaleWidth_),
        record::Member<V>("childScaleHeight", &V::scaleHeight_)};
  }

  void CalculateLayoutInputHorizontal() override {
    // The base version runs here, ahead of the width sums; the vertical pass goes straight to its
    // axis.
    CUI_ScaledHVLayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
  }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }

 protected:
  void Awake() override;

 private:
  // These initial values must equal the group's defaults, because Awake applies a member only when
  // it differs from them. A spacing of 0, for example, means "leave it".
  Padding padding_;
  float spacing_ = 0.0f;
  engine::TextAnchor childAlignment_ = engine::TextAnchor::UpperLeft;
  bool forceExpandWidth_ = true, forceExpandHeight_ = true;
  bool controlWidth_ = true, controlHeight_ = true;
  bool scaleWidth_ = false, scaleHeight_ = false;
};
