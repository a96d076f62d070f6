/*
 * Wraps a float so that lengths add, subtract and scale as their own type; the explicit
 * constructor stops a bare number from silently becoming a length.
 */
#pragma once
// A length on the battle field in grid units (single precision).
struct CGridUnit {
  float unit = 0.0f;

  constexpr CGridUnit() = default;
  constexpr explicit CGridUnit(float u) : unit(u) {}
  static constexpr CGridUnit zero() { return CGridUnit(0.0f); }

  constexpr CGridUnit operator+(CGridUnit o) const { return CGridUnit(unit + o.unit); }
  constexpr CGridUnit operator-(CGridUnit o) const { return CGridUnit(unit - o.unit); }
  constexpr CGridUnit operator-() const { return CGridUnit(-unit); }
  constexpr CGridUnit operator*(float f) const { return CGridUnit(unit * f); }
  // Compares exactly, without tolerance, so lengths that differ by rounding are unequal.
  constexpr bool operator==(const CGridUnit&) const = default;
};
