/*
 * Evaluates a gradient by sampling colour and alpha separately with one shared template. The
 * colour keys' own alpha is dropped, so opacity comes from the alpha keys alone.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
template <class Key, class Get>
auto Sample(std::vector<Key> keys, float t, Get get, decltype(get(Key{})) none) {
  if (keys.empty()) return none;
  // Keys is a by-value copy, so sorting leaves the gradient untouched. Stability keeps keys of
  // equal time in list order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t > keys[i].time) continue;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const float span = b.time - a.time;
    // For keys at 0 and 0.5, t = 0.25 gives 0.25 / 0.5 = 0.5, halfway between them.
    const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return get(a) + (get(b) - get(a)) * f;
  }
  return get(keys.back());
}
struct Rgb {
  float r, g, b;
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};
}  // namespace

Color Gradient::Evaluate(float t) const {
  // NaN would pass through clamp and fail every comparison in Sample.
  if (std::isnan(t)) t = 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const Rgb rgb = Sample(colorKeys, t, [](const GradientColorKey& k) { return Rgb{k.color.r, k.color.g, k.color.b}; },
                         Rgb{1.0f, 1.0f, 1.0f});
  const float a = Sample(alphaKeys, t, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
  return Color(rgb.r, rgb.g, rgb.b, a);
}

Gradient Gradient::Constant(Color c) {
  Gradient g;
  g.colorKeys.push_back({c, 0.0f});
  g.alphaKeys.push_back({c.a, 0.0f});
  return g;
}

}  // namespace engine
