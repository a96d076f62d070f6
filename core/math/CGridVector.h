#pragma once
// A position or direction on the battle field in grid units. y is stored before x (the stored
// forms number y as member 1), while every constructor and setter takes x first. The grid plane
// maps onto the world's horizontal plane with the axes crossed: grid y along world x, grid x
// along world z.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/math/CGridUnit.h"
#include "engine/base/Math.h"

struct b2Vec2;
struct CRotation;

struct CGridVector {
  CGridUnit y;
  CGridUnit x;

  constexpr CGridVector() = default;
  constexpr CGridVector(CGridUnit x_, CGridUnit y_) : y(y_), x(x_) {}
  constexpr CGridVector(float x_, float y_) : y(y_), x(x_) {}
  constexpr void Set(CGridUnit new_x, CGridUnit new_y) {
    x = new_x;
    y = new_y;
  }
  constexpr void Set(float new_x, float new_y) {
    x = CGridUnit(new_x);
    y = CGridUnit(new_y);
  }

  static constexpr CGridVector zero() { return CGridVector(); }
  static constexpr CGridVector one() { return CGridVector(1.0f, 1.0f); }
  static constexpr CGridVector up() { return CGridVector(0.0f, 1.0f); }
  static constexpr CGridVector down() { return CGridVector(0.0f, -1.0f); }
  static constexpr CGridVector right() { return CGridVector(1.0f, 0.0f); }
  static constexpr CGridVector left() { return CGridVector(-1.0f, 0.0f); }

  constexpr float sqrMagnitudeFloat() const { return x.unit * x.unit + y.unit * y.unit; }
  constexpr CGridUnit sqrMagnitude() const { return CGridUnit(sqrMagnitudeFloat()); }
  constexpr CGridUnit SqrMagnitude() const { return sqrMagnitude(); }
  static constexpr CGridUnit SqrMagnitude(CGridVector a) { return a.sqrMagnitude(); }
  float magnitudeFloat() const { return std::sqrt(sqrMagnitudeFloat()); }
  CGridUnit magnitude() const { return CGridUnit(magnitudeFloat()); }
  // Divided by its length when that is above 1e-5; otherwise zero.
  void Normalize() {
    const float m = magnitudeFloat();
    if (m > 1e-5f) {
      x = CGridUnit(x.unit / m);
      y = CGridUnit(y.unit / m);
    } else {
      *this = zero();
    }
  }
  CGridVector normalized() const {
    CGridVector v = *this;
    v.Normalize();
    return v;
  }
  constexpr void Scale(CGridVector scale) {
    x = CGridUnit(x.unit * scale.x.unit);
    y = CGridUnit(y.unit * scale.y.unit);
  }

  friend constexpr CGridVector operator+(CGridVector a, CGridVector b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr CGridVector operator-(CGridVector a, CGridVector b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr CGridVector operator-(CGridVector a) { return {-a.x, -a.y}; }
  friend constexpr CGridVector operator*(CGridVector a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr CGridVector operator*(float s, CGridVector a) { return {s * a.x, s * a.y}; }
  friend constexpr CGridVector operator*(CGridVector a, CGridUnit s) { return a * s.unit; }
  friend constexpr CGridVector operator*(CGridUnit s, CGridVector a) { return s.unit * a; }
  friend constexpr CGridVector operator/(CGridVector a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr CGridVector operator/(CGridVector a, CGridUnit s) { return a / s.unit; }

  // Both components approximately equal: within a millionth of the larger magnitude (or a few
  // of the smallest floats near zero).
  friend constexpr bool operator==(CGridVector a, CGridVector b) {
    return Approximately(a.x.unit, b.x.unit) && Approximately(a.y.unit, b.y.unit);
  }
  // Both components exactly equal.
  constexpr bool Equals(CGridVector other) const { return x.Equals(other.x) && y.Equals(other.y); }
  int32_t GetHashCode() const {
    return static_cast<int32_t>(static_cast<uint32_t>(x.GetHashCode()) ^ (static_cast<uint32_t>(y.GetHashCode()) << 2));
  }
  // "(x,y)", x first: "(1.5,-2)".
  std::string ToString() const;

  static CGridUnit Distance(CGridVector a, CGridVector b) { return (a - b).magnitude(); }
  static constexpr float Dot(CGridVector lhs, CGridVector rhs) { return lhs.x.unit * rhs.x.unit + lhs.y.unit * rhs.y.unit; }
  // The unsigned angle in degrees, 0 to 180; 90 against a zero vector.
  static float Angle(CGridVector from, CGridVector to);
  static CGridVector ClampMagnitude(CGridVector vector, float maxLength);
  static CGridVector Lerp(CGridVector from, CGridVector to, float t);
  static CGridVector Max(CGridVector lhs, CGridVector rhs);
  static CGridVector Min(CGridVector lhs, CGridVector rhs);
  static CGridVector MoveTowards(CGridVector current, CGridVector target, float maxDistanceDelta);
  static CGridVector Reflect(CGridVector inDirection, CGridVector inNormal);
  static constexpr CGridVector Scale(CGridVector a, CGridVector b) { return {a.x.unit * b.x.unit, a.y.unit * b.y.unit}; }
  // Turned counter-clockwise in the grid plane by the rotation's degrees.
  static CGridVector Rotate(CGridVector a, CRotation rot);
  // Each component rounded to the nearest whole number, halves to even.
  static CGridVector NearestGrid(CGridVector target);
  // Each component of the target rounded towards the origin's side: up where the origin's is
  // greater, down otherwise.
  static CGridVector NearestGrid(CGridVector origin, CGridVector target);
  // The critically damped spring step; currentVelocity is updated.
  static CGridVector SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime,
                                float maxSpeed, float deltaTime);
  // With no speed limit, over the engine's last frame time.
  static CGridVector SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime);
  static CGridVector SmoothDamp(CGridVector current, CGridVector target, CGridVector& currentVelocity, float smoothTime,
                                float maxSpeed);

  // World space: (y, 0, x) times the world units per grid unit; the height is dropped on the way back.
  engine::Vector3 ToVector3() const;
  engine::Vector2 ToVector2() const;
  static CGridVector From(engine::Vector3 world);
  // The collision library's vectors, unscaled: X = x, Y = y.
  b2Vec2 ToFVector2() const;
  static CGridVector From(const b2Vec2& v);

 private:
  static constexpr bool Approximately(float a, float b) {
    const float d = a - b < 0.0f ? b - a : a - b;
    const float aa = a < 0.0f ? -a : a, ab = b < 0.0f ? -b : b;
    const float scaled = 1e-6f * (aa > ab ? aa : ab);
    const float floor = std::numeric_limits<float>::denorm_min() * 8.0f;
    return d < (scaled > floor ? scaled : floor);
  }
};
