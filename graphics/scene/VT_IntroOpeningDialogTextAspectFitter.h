#pragma once
// Fits the intro opening's dialogue text to the screen's shape every frame: on screens narrower
// than 2:1 it grows and moves down.
#include "engine/object/MonoBehaviour.h"

class VT_IntroOpeningDialogTextAspectFitter : public engine::MonoBehaviour {
 public:
  // How much the text grows (0 on screens wider than 2:1) for a screen of width / height a.
  static float GrowthFor(float a);

 protected:
  void Update() override;
};
