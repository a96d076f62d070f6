#pragma once
// The device's accelerometer: the last acceleration reading in g along the device's axes (x to the
// right, y up, z out of the screen). A device without one, and a desktop, reads zero.
#include "engine/base/Math.h"

namespace engine {

class Accelerometer {
 public:
  static Vector3 acceleration();
  // The platform (or a test) reports a new reading.
  static void SetAcceleration(Vector3 value);
};

}  // namespace engine
