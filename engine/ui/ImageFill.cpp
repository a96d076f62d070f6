#include "engine/ui/ImageFill.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// The angle swept from `start` to the direction (dx, dy), in the fill's turning sense, in 0..2π.
float SweptAngle(float dx, float dy, float start, bool clockwise) {
  float a = std::atan2(dy, dx) - start;
  if (clockwise) a = -a;
  a = std::fmod(a, 2.0f * kPi);
  if (a < 0.0f) a += 2.0f * kPi;
  return a;
}
}  // namespace

bool ImageFill::Shows(float u, float v) const {
  if (amount >= 1.0f) return true;
  if (amount <= 0.0f) return false;
  const int32_t o = origin;
  switch (method) {
    case ImageFillMethod::Horizontal: return (o & 1) == 0 ? u <= amount : u >= 1.0f - amount;
    case ImageFillMethod::Vertical: return (o & 1) == 0 ? v <= amount : v >= 1.0f - amount;
    case ImageFillMethod::Radial90: {
      // About a corner; the sweep runs from one of its two edges to the other.
      static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static constexpr float kInward[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
      const int32_t k = ((o % 4) + 4) % 4;
      const float start = kInward[k] + (clockwise ? kPi / 4 : -kPi / 4);
      const float swept = SweptAngle(u - kCorner[k][0], v - kCorner[k][1], start, clockwise);
      return swept <= amount * (kPi / 2) + 1e-6f;
    }
    case ImageFillMethod::Radial180: {
      // About an edge's middle; the sweep runs along the edge's one half round to its other.
      static constexpr float kCentre[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static constexpr float kInward[4] = {kPi / 2, 0, -kPi / 2, kPi};
      const int32_t k = ((o % 4) + 4) % 4;
      const float start = kInward[k] + (clockwise ? kPi / 2 : -kPi / 2);
      const float swept = SweptAngle(u - kCentre[k][0], v - kCentre[k][1], start, clockwise);
      return swept <= amount * kPi + 1e-6f;
    }
    case ImageFillMethod::Radial360: {
      static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
      const int32_t k = ((o % 4) + 4) % 4;
      return SweptAngle(u - 0.5f, v - 0.5f, kStart[k], clockwise) <= amount * 2.0f * kPi;
    }
  }
  return true;
}

}  // namespace engine
