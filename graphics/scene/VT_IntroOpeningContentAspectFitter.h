#pragma once
// Fits the intro opening's content to the screen's shape every frame: full size on screens wider
// than 2:1, shrunk on narrower ones down to half size at 1:1 and below.
#include "engine/object/MonoBehaviour.h"

class VT_IntroOpeningContentAspectFitter : public engine::MonoBehaviour {
 public:
  // The scale for a screen of width / height a.
  static float ScaleFor(float a);

 protected:
  void Update() override;
};
