#pragma once
// The older row of preset buttons. The panel of QvGraphicsSettingUIForPlayer replaced it; the
// buttons still bound to it only warn, so a layout that still carries them changes nothing.
#include "engine/object/MonoBehaviour.h"

class Qv_SetGraphicsPresetByUI : public engine::MonoBehaviour {
 public:
  void SetToFastest();
  void SetToFast();
  void SetToStandard();
  void SetToHigh();
  void SetToVeryHigh();
  void SetToHighest();
};
