#pragma once
// An angle in degrees; a positive angle turns from +x towards +y.
struct CRotation {
  float degree = 0.0f;

  constexpr CRotation() = default;
  constexpr explicit CRotation(float d) : degree(d) {}
  static constexpr CRotation zero() { return CRotation(0.0f); }
  constexpr float radian() const { return degree / 180.0f * 3.1415927f; }
  constexpr bool operator==(const CRotation&) const = default;
};
