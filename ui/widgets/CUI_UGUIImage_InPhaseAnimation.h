#pragma once
// The in-phase loop with a colour animation of a UI image on top.
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_InPhaseAnimation.h"

class CUI_UGUIImage_InPhaseAnimation : public engine::Cloneable<CUI_UGUIImage_InPhaseAnimation, CUI_InPhaseAnimation> {
 public:
  engine::Ref<engine::Image> Image;
  engine::Color Color = engine::Color::white();

  static constexpr auto Fields() {
    using C = CUI_UGUIImage_InPhaseAnimation;
    return record::FieldList{CLIENT_FIELD(C, RtTransform), CLIENT_FIELD(C, Transform), CLIENT_FIELD(C, RealTimeAnimation), CLIENT_FIELD(C, ResetTimeDeltaOnEnable), CLIENT_FIELD(C, Moventment), CLIENT_FIELD(C, Length), CLIENT_FIELD(C, PositionOffset), CLIENT_FIELD(C, AnchoredPositionOffset), CLIENT_FIELD(C, EulerAnglesOffset), CLIENT_FIELD(C, ScaleOffset), CLIENT_FIELD(C, TimeOffset), CLIENT_FIELD(C, Image), CLIENT_FIELD(C, Color)};
  }

 protected:
  // The image's colour when the component comes alive is the colour at value 0.
  void Awake() override {
    if (engine::Image* i = Image.Get()) _color = i->color();
  }
  void DoAnimation(float value) override;

 private:
  engine::Color _color = engine::Color::white();
};
