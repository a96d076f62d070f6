/*
 * Plain aggregates of floats with constexpr constructors and comparison, cheap to copy and without
 * any ownership.
 */
#pragma once
// Small value types of the input, screen and capture facilities, until the engine's shared math
// types exist.
#include <algorithm>
#include <cmath>

namespace engine::standin {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr Vector2() = default;
  constexpr Vector2(float px, float py) : x(px), y(py) {}
  // The Euclidean length: (3, 4) gives 5.
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Components are compared exactly, with no tolerance, so two results that differ by rounding are
  // unequal, and a NaN component makes a vector unequal even to itself.
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
};

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  constexpr Rect() = default;
  constexpr Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}
  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  constexpr Color() = default;
  // Three components give an opaque colour, since alpha falls back to 1; a default-constructed
  // colour has alpha 0.
  constexpr Color(float pr, float pg, float pb, float pa = 1.0f) : r(pr), g(pg), b(pb), a(pa) {}
  friend constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

}  // namespace engine::standin
