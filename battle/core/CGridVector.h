/*
 * Does component-wise vector arithmetic on CGridUnit pairs, with operators that return new values
 * and leave their operands unchanged.
 */
#pragma once
// A position or offset on the battle field in grid units; y is held before x, but the
// constructor takes x first.
#include <cmath>

#include "battle/core/CGridUnit.h"

struct CGridVector {
  CGridUnit y;
  CGridUnit x;

  constexpr CGridVector() = default;
  constexpr CGridVector(CGridUnit x_, CGridUnit y_) : y(y_), x(x_) {}
  constexpr CGridVector(float x_, float y_) : y(y_), x(x_) {}

  static constexpr CGridVector zero() { return CGridVector(); }

  float sqrMagnitudeFloat() const { return x.unit * x.unit + y.unit * y.unit; }
  float magnitude() const { return std::sqrt(sqrMagnitudeFloat()); }
  // Lengths up to 1e-5 give zero, which avoids dividing by zero or by a tiny length; (3, 4) has
  // magnitude 5 and becomes (0.6, 0.8).
  CGridVector normalized() const {
    float m = magnitude();
    if (m <= 1e-5f) return zero();
    return CGridVector(x.unit / m, y.unit / m);
  }

  friend constexpr CGridVector operator+(CGridVector a, CGridVector b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr CGridVector operator-(CGridVector a, CGridVector b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr CGridVector operator-(CGridVector a) { return {-a.x, -a.y}; }
  friend constexpr CGridVector operator*(CGridVector a, float s) { return {a.x * s, a.y * s}; }
  // Exact float comparison: two vectors that differ only by rounding are unequal.
  friend constexpr bool operator==(CGridVector a, CGridVector b) { return a.x == b.x && a.y == b.y; }
};
