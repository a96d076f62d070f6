#pragma once
// An invisible graphic that only catches pointer hits over its rectangle: its colour is always
// transparent white and cannot be set, and it draws nothing.
#include "engine/ui/Graphic.h"

class CUI_UGUIHitBox : public engine::Cloneable<CUI_UGUIHitBox, engine::Graphic> {
 public:
  CUI_UGUIHitBox() { color_ = engine::Color(1.0f, 1.0f, 1.0f, 0.0f); }
  engine::Color color() const override { return engine::Color(1.0f, 1.0f, 1.0f, 0.0f); }
  void color(engine::Color) override {}
  bool drawsGeometry() const override { return false; }
};
