#pragma once
// A position or offset on the battle field in grid units: y first, then x, as stored; the
// constructor takes x first.
#include <cmath>

#include "battle/CGridUnit.h"

struct CGridVector {
  CGridUnit y;
  CGridUnit x;

  constexpr CGridVector() = default;
  constexpr CGridVector(CGridUnit x_, CGridUnit y_) : y(y_), x(x_) {}
  constexpr CGridVector(float x_, float y_) : y(y_), x(x_) {}
  static constexpr CGridVector zero() { return CGridVector(0.0f, 0.0f); }

  constexpr CGridVector operator+(CGridVector o) const { return CGridVector(x + o.x, y + o.y); }
  constexpr CGridVector operator-(CGridVector o) const { return CGridVector(x - o.x, y - o.y); }
  constexpr CGridVector operator-() const { return CGridVector(-x, -y); }
  constexpr CGridVector operator*(float f) const { return CGridVector(x * f, y * f); }
  constexpr bool operator==(const CGridVector&) const = default;

  float sqrMagnitudeFloat() const { return x.unit * x.unit + y.unit * y.unit; }
  float magnitude() const { return std::sqrt(sqrMagnitudeFloat()); }
  // A vector of length at most 1e-5 becomes zero.
  CGridVector normalized() const {
    float m = magnitude();
    if (m <= 1e-5f) return zero();
    return CGridVector(x.unit / m, y.unit / m);
  }
};
