#pragma once
// The in-phase loop with a colour animation of a UI image on top.
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_InPhaseAnimation.h"

class CUI_UGUIImage_InPhaseAnimation : public CUI_InPhaseAnimation {
 public:
  engine::Ref<engine::Image> Image;
  engine::Color Color = engine::Color::white();

 protected:
  // The image's colour when the component comes alive is the colour at value 0.
  void Awake() override {
    if (engine::Image* i = Image.Get()) _color = i->color();
  }
  void DoAnimation(float value) override;

 private:
  engine::Color _color = engine::Color::white();
};
