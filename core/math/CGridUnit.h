#pragma once
// A length on the battle field in grid units. Single precision, as the battle arithmetic is. One
// grid unit is CB_Setting::GAME_TO_WORLD_UNIT world units.
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

struct CGridUnit {
  float unit = 0.0f;

  constexpr CGridUnit() = default;
  constexpr explicit CGridUnit(float value) : unit(value) {}

  static constexpr CGridUnit zero() { return CGridUnit(); }
  static constexpr CGridUnit MaxValue() { return CGridUnit(std::numeric_limits<float>::max()); }
  // A world length in grid units.
  static CGridUnit FromEngineUnit(float worldLength);

  // The length in world units; the setter takes a world length.
  float engineUnit() const;
  void engineUnit(float worldLength);

  friend constexpr CGridUnit operator+(CGridUnit a, CGridUnit b) { return CGridUnit(a.unit + b.unit); }
  friend constexpr CGridUnit operator-(CGridUnit a, CGridUnit b) { return CGridUnit(a.unit - b.unit); }
  friend constexpr CGridUnit operator-(CGridUnit a) { return CGridUnit(-a.unit); }
  friend constexpr CGridUnit operator*(CGridUnit a, CGridUnit b) { return CGridUnit(a.unit * b.unit); }
  friend constexpr CGridUnit operator*(CGridUnit a, float s) { return CGridUnit(a.unit * s); }
  friend constexpr CGridUnit operator*(float s, CGridUnit a) { return CGridUnit(s * a.unit); }
  friend constexpr CGridUnit operator/(CGridUnit a, float s) { return CGridUnit(a.unit / s); }

  friend constexpr bool operator<(CGridUnit a, CGridUnit b) { return a.unit < b.unit; }
  friend constexpr bool operator>(CGridUnit a, CGridUnit b) { return a.unit > b.unit; }
  // Equal within 1e-10: exact for every length the field uses, but a rounding residue of a
  // difference that should be zero still compares equal.
  friend constexpr bool operator==(CGridUnit a, CGridUnit b) {
    const float d = a.unit - b.unit;
    return d > -1e-10f && d < 1e-10f;
  }
  // Exact equality of the two floats.
  constexpr bool Equals(CGridUnit other) const { return unit == other.unit; }
  // The float's bit pattern, 0 for both zeros.
  int32_t GetHashCode() const { return unit == 0.0f ? 0 : std::bit_cast<int32_t>(unit); }
  // The float's default text and "(CGridUnit)": "1.5(CGridUnit)".
  std::string ToString() const;
};
