#pragma once
// Tilts its camera a little with the device's accelerometer, easing toward the tilt each frame.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CL_CameraGyroControl : public engine::MonoBehaviour {
 public:
  // The tilt direction being built; holds the start angles until the first frame.
  engine::Vector3 buffer;

  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
  void Update() override;
};
