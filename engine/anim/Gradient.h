#pragma once
// A colour gradient: colour keys and alpha keys over 0..1, each blended linearly between its
// neighbours and held beyond its ends. Without keys a part is white and opaque. Templates write
// it as its two key lists.
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

namespace engine {

struct GradientColorKey {
  Color color = Color::white();
  float time = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GradientColorKey, color), CLIENT_FIELD(GradientColorKey, time)};
  }
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GradientAlphaKey, alpha), CLIENT_FIELD(GradientAlphaKey, time)};
  }
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  // The colour at time t (clamped to 0..1); keys are taken in time order.
  Color Evaluate(float t) const;
  // One colour from start to end.
  static Gradient Constant(Color c);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Gradient, colorKeys), CLIENT_FIELD(Gradient, alphaKeys)};
  }
};

}  // namespace engine
