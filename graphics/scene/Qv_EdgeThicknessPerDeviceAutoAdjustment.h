#pragma once
// Scales the shaders' outline thickness to the screen's pixel density: while on, the global
// "_GlobalEdgeThicknessDPIMultiplier" is 0.5 × 2^(dpi / 96), at least 1 and at most 5.05; off, it
// is 1. The value is written only when the switch changes.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_EdgeThicknessPerDeviceAutoAdjustment : public engine::MonoBehaviour {
 public:
  bool previousAutoAdjust = false;
  bool autoAdjustEdgeThickness = false;

  // The multiplier for a screen of that density.
  static float MultiplierForDpi(float dpi);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_EdgeThicknessPerDeviceAutoAdjustment, autoAdjustEdgeThickness)};
  }

 protected:
  void Update() override;
};
