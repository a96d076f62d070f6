/*
 * Maps a progress value t and an Ease choice to a shaped progress value for a tween. Evaluate is
 * the entry: it clamps t to 0..1, then a switch either computes a closed formula in place or hands
 * over to the bounce, elastic and flashing helpers. The in-out curves split at t = 0.5 and rescale
 * each half. Results can leave 0..1, as the back and elastic curves swing past their ends. No
 * state is kept, so calls are independent of order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;

// Four parabolas of equal steepness, each shifted so that neighbours meet at 1. At t = 1/2.75 the
// first gives 7.5625 / 7.5625 = 1, and the second gives 0.25 + 0.75 = 1. Changing one constant
// alone breaks a joint.
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
// OutBounce turned by half a turn, so the small bounces come first.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

float InElastic(float t) {
  // The formula only comes near 0 at the start (about -0.0005), so both ends are returned exactly.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // s is a quarter period: at the end the sine is -1, which the negation turns into 1.
  const float p = 0.3f, s = p / 4.0f;
  t -= 1.0f;
  return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
}
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = 0.3f, s = p / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = 0.45f, s = p / 4.0f;
  // Moves the midpoint to 0. Both branches give 0.5 there, so the halves join.
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p);
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) * 0.5f + 1.0f;
}

// A ramp shaped by `shape` that rises and falls back `flashes` times before its last rise, so it
// always ends at the end value.
template <class F>
float Flashing(float t, float flashes, F shape) {
  // Fractions are dropped; a count below 1 leaves a single plain rise.
  int n = flashes > 0.0f ? static_cast<int>(std::floor(flashes)) : 0;
  if (n > 64) n = 64;
  // n rises and n falls plus the last rise. With flashes = 2 there are 5 segments; t = 0.25 gives
  // pos 1.25, so index 1 is a fall and shape gets 0.75.
  float segments = static_cast<float>(2 * n + 1);
  float pos = t * segments;
  int index = static_cast<int>(std::floor(pos));
  // t = 1 lands one past the last segment.
  if (index >= 2 * n + 1) return shape(1.0f);
  float local = pos - static_cast<float>(index);
  return shape(index % 2 == 0 ? local : 1.0f - local);
}

}  // namespace

float Evaluate(Ease ease, float t, float overshoot) {
  // The exact 0 and 1 matter below: the expo cases compare with ==, and the circ roots would go
  // negative beyond 1.
  if (t <= 0.0f) t = 0.0f;
  if (t >= 1.0f) t = 1.0f;
  // Read as the pull of the back curves and as the flash count of the flash curves; the others
  // ignore it.
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad: return t * t;
    // An unset ease behaves as OutQuad.
    case Ease::Unset:
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.0f; return -(u * u * u * u - 1.0f); }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return -0.5f * (u * u * u * u - 2.0f);
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = t - 1.0f; return u * u * u * u * u + 1.0f; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * u * u * u + 2.0f);
    }
    // The power is still about 0.001 at t = 0, hence the explicit 0.
    case Ease::InExpo: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo: {
      if (t == 0.0f || t == 1.0f) return t;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    }
    case Ease::InCirc: return -(std::sqrt(1.0f - t * t) - 1.0f);
    case Ease::OutCirc: { float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc: {
      if (t < 0.5f) return -0.5f * (std::sqrt(1.0f - 4.0f * t * t) - 1.0f);
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOutElastic(t);
    // Dips below 0 first when s is positive: s = 1.7 and t = 0.5 give 0.25 * (1.35 - 1.7) =
    // -0.0875. With s = 0 it is plain InCubic.
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: { float u = t - 1.0f; return u * u * ((s + 1.0f) * u + s) + 1.0f; }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
      u -= 2.0f;
      // At u = -1 the s2 terms cancel and leave 0.5, matching the first half for whatever
      // overshoot.
      return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
    }
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    case Ease::Flash: return Flashing(t, s, [](float v) { return v; });
    case Ease::InFlash: return Flashing(t, s, [](float v) { return v * v; });
    case Ease::OutFlash: return Flashing(t, s, [](float v) { return -v * (v - 2.0f); });
    case Ease::InOutFlash:
      return Flashing(t, s, [](float v) { return v < 0.5f ? 2.0f * v * v : -1.0f + (4.0f - 2.0f * v) * v; });
  }
  // Reached only by a value that matches no case; it acts as Linear on the clamped t.
  return t;
}

}  // namespace engine
