#pragma once
// A length on the battle field in grid units. Single precision, as the battle arithmetic is.

struct CGridUnit {
  float unit = 0.0f;

  constexpr CGridUnit() = default;
  constexpr explicit CGridUnit(float value) : unit(value) {}

  static constexpr CGridUnit zero() { return CGridUnit(); }

  friend constexpr CGridUnit operator+(CGridUnit a, CGridUnit b) { return CGridUnit(a.unit + b.unit); }
  friend constexpr CGridUnit operator-(CGridUnit a, CGridUnit b) { return CGridUnit(a.unit - b.unit); }
  friend constexpr CGridUnit operator-(CGridUnit a) { return CGridUnit(-a.unit); }
  friend constexpr CGridUnit operator*(CGridUnit a, float s) { return CGridUnit(a.unit * s); }
  friend constexpr CGridUnit operator*(float s, CGridUnit a) { return CGridUnit(a.unit * s); }
  friend constexpr bool operator==(CGridUnit a, CGridUnit b) { return a.unit == b.unit; }
};
