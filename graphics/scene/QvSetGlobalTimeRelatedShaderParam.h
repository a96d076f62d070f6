#pragma once
// Gives the shaders their clocks every frame: the real time since start-up in four speeds, and a
// game time that never runs faster than real time and stops while the game is paused.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvSetGlobalTimeRelatedShaderParam : public engine::MonoBehaviour {
 public:
  // The accumulated game time; it starts again at 0 past 65536 s so shaders keep their precision.
  float _TimeScaleClamped01_Time = 0.0f;
  static int32_t _UnscaledTimeSID();
  static int32_t _TimeScaleClamped01_TimeSID();

  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Update() override;
};
