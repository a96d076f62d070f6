#pragma once
// A facing in degrees on the battle field. 0 points along grid +x (world +z), 90 along grid +y
// (world +x); angles grow counter-clockwise in the grid's (x, y) plane, a turn about the world's
// vertical axis.
#include "core/math/CGridVector.h"
#include "engine/base/Math.h"

struct CRotation {
  float degree = 0.0f;

  constexpr CRotation() = default;
  constexpr explicit CRotation(float d) : degree(d) {}
  static constexpr CRotation zero() { return CRotation(0.0f); }
  static constexpr CRotation FromDegree(float d) { return CRotation(d); }
  static constexpr CRotation FromRadian(float r) { return CRotation(r / 3.1415927f * 180.0f); }
  // The Euler angles' y (the turn about the vertical axis).
  static constexpr CRotation FromEuler(engine::Vector3 euler) { return CRotation(euler.y); }

  constexpr float radian() const { return degree / 180.0f * 3.1415927f; }
  constexpr void radian(float r) { degree = r / 3.1415927f * 180.0f; }

  constexpr engine::Vector3 ToEuler() const { return engine::Vector3(0.0f, degree, 0.0f); }
  engine::Quaternion ToQuaternion() const { return engine::Quaternion::Euler(0.0f, degree, 0.0f); }
  // The unit direction (cos, sin) of the facing.
  CGridVector ToGridVector() const;
  // The facing from one point towards another, -180 to 180 degrees.
  static CRotation LookAt(CGridVector from, CGridVector to);

  constexpr bool operator==(const CRotation&) const = default;
};
