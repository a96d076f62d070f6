/*
 * Turns degrees into a unit direction and two points into degrees; coinciding points give 0
 * through atan2(0, 0).
 */
#include "core/math/CRotation.h"

#include <cmath>

CGridVector CRotation::ToGridVector() const {
  const float t = radian();
  return CGridVector(std::cos(t), std::sin(t));
}

CRotation CRotation::LookAt(CGridVector from, CGridVector to) {
  return CRotation(std::atan2(to.y.unit - from.y.unit, to.x.unit - from.x.unit) * 180.0f / 3.1415927f);
}
