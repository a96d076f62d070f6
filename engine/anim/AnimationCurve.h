#pragma once
// A curve of keyframes with in and out tangents, evaluated by cubic Hermite interpolation between
// neighbouring keys. Before the first key and after the last the curve holds the end value.
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Keyframe, time), CLIENT_FIELD(Keyframe, value), CLIENT_FIELD(Keyframe, inTangent),
                      CLIENT_FIELD(Keyframe, outTangent)};
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // 0 for a curve without keys.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }

  // Templates write a curve as its key list, in any order.
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(AnimationCurve, keys_).Key("keys")}; }

 private:
  std::vector<Keyframe> keys_;  // by time
};

}  // namespace engine
