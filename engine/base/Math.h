/*
 * Holds plain values that are copied freely and compared component by component, with no
 * tolerance. The quaternion is the one type with rules of its own: its product applies the
 * right-hand rotation first, and Euler, LookRotation and the rotation of a vector all follow that
 * convention. Angles go in and come out in degrees. Rotating a vector and reading Euler angles
 * expect a quaternion of unit length, which Euler, LookRotation and Lerp give up to rounding.
 */
#pragma once
// Small value types of the engine: vectors, quaternion, rectangle and colour, in float arithmetic.
#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0.0f, y = 0.0f;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Implicit, so a Vector2 can be passed where a Vector3 is wanted, with z = 0; the way back drops
  // z and therefore has to be asked for.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr bool operator==(const Vector3&) const = default;
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr explicit operator Vector2() const { return {x, y}; }
};

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

struct Quaternion {
  // With w = 1 a default quaternion is the identity, not the zero quaternion, which is no
  // rotation.
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  constexpr bool operator==(const Quaternion&) const = default;

  // Rotation by Euler angles in degrees, applied z, then x, then y.
  static Quaternion Euler(float ex, float ey, float ez) {
    // Degrees to radians and halved in one step, as a quaternion holds the sine and cosine of half
    // the angle: 90 degrees gives 45, so both are about 0.7071.
    constexpr float kHalfRad = 3.14159265358979f / 360.0f;
    float cx = std::cos(ex * kHalfRad), sx = std::sin(ex * kHalfRad);
    float cy = std::cos(ey * kHalfRad), sy = std::sin(ey * kHalfRad);
    float cz = std::cos(ez * kHalfRad), sz = std::sin(ez * kHalfRad);
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    // The rightmost factor acts first on a vector, which gives the order z, x, y; reordering the
    // factors changes the rotation.
    return qy * qx * qz;
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // Not commutative: a * b turns by b and then by a.
  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  constexpr Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    // Same result as q * v * inverse(q) for a unit q, with fewer multiplications. For 90 degrees
    // about z, q is (0, 0, 0.7071, 0.7071); v = (1, 0, 0) gives t = (0, 1.414, 0), then t * w =
    // (0, 1, 0) and the last cross product (-1, 0, 0), so the sum is (0, 1, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  static constexpr Quaternion Inverse(Quaternion q) {
    // Dividing by the squared length makes the inverse right for quaternions that are not of unit
    // length as well.
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n == 0.0f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // The rotation whose forward (+z) axis looks along `forward`, with `up` as near to its up axis as
  // can be; a zero forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0.0f, 1.0f, 0.0f)) {
    float fm = forward.magnitude();
    if (fm == 0.0f) return identity();
    Vector3 f = forward / fm;
    // For the default up and a forward of +z this is (0, 1, 0) x (0, 0, 1) = (1, 0, 0), the right
    // axis. It is shorter than 1 when up and forward are not perpendicular, hence the division
    // below.
    Vector3 r = Vector3::Cross(up, f);
    float rm = r.magnitude();
    // Looking straight up with the default up axis lands here: f = (0, 1, 0) has a small x, so the
    // x axis is crossed with it and r becomes (0, 0, 1). The 0.9 limit keeps the chosen axis well
    // away from f.
    if (rm == 0.0f) {
      // Up and forward are parallel: any right axis perpendicular to forward serves.
      r = std::fabs(f.x) < 0.9f ? Vector3::Cross(Vector3(1.0f, 0.0f, 0.0f), f) : Vector3::Cross(Vector3(0.0f, 1.0f, 0.0f), f);
      rm = r.magnitude();
    }
    r = r / rm;
    // Needs no normalising, as f and r are perpendicular and of unit length.
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is not near zero and divides by four times
    // it, so the others stay accurate. Facing -z gives the diagonal -1, 1, -1 and a trace of -1;
    // the m11 branch then has s = 4 and yields (0, 1, 0, 0), half a turn about y.
    if (trace > 0.0f) {
      float s = std::sqrt(trace + 1.0f) * 2.0f;
      q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
      float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
      q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
      float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
      q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
      float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
      q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
  }
  // Component-wise interpolation along the shorter way, normalised; t is clamped to 0..1.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; without the flip the blend could go the long way round or
    // cancel to zero halfway.
    if (dot < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n == 0.0f) return identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
  }
  // Euler angles in degrees in [0, 360), the inverse of Euler for the usual ranges.
  Vector3 eulerAngles() const {
    constexpr float kDeg = 180.0f / 3.14159265358979f;
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN, so it is held at 90
    // degrees with its sign.
    float ex = std::fabs(sinx) >= 1.0f ? std::copysign(90.0f, sinx) : std::asin(sinx) * kDeg;
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kDeg;
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kDeg;
    auto wrap = [](float a) {
      // fmod keeps the sign of its argument: -90 stays -90 and becomes 270 on the next line.
      float r = std::fmod(a, 360.0f);
      return r < 0.0f ? r + 360.0f : r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }
};

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The low edges belong to the rectangle and the high ones do not, so a rectangle of zero width
  // or height contains no point.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

// The default is opaque black, whereas clear() has an alpha of 0.
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
