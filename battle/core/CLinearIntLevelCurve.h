#pragma once
// A stat over unit levels, interpolated linearly between the listed levels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"

class CLinearIntLevelCurve {
 public:
  // A unit row holds a dozen curves of a few points each: kept inside the record.
  engine::SmallList<int32_t> Values;
  engine::SmallList<int32_t> Levels;
  RecordExtension extensionObject;

  // For the first i with L(i) <= level < L(i+1): V(i) + t (V(i+1) - V(i)), t clamped to 0..1, in
  // float, rounded half to even; the last value at or past the last listed level; otherwise (below
  // the first listed level) the first value; 0 when empty.
  int32_t GetValue(int32_t level) const {
    const size_t n = std::min(Levels.size(), Values.size());
    for (size_t i = 0; i + 1 < n; ++i) {
      if (Levels[i] <= level && level < Levels[i + 1]) {
        float t = static_cast<float>(level - Levels[i]) / static_cast<float>(Levels[i + 1] - Levels[i]);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        float v = static_cast<float>(Values[i]) + t * static_cast<float>(Values[i + 1] - Values[i]);
        return static_cast<int32_t>(std::nearbyint(v));
      }
    }
    if (n > 0 && level >= Levels[n - 1]) return Values[n - 1];
    return Values.empty() ? 0 : Values[0];
  }

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CLinearIntLevelCurve, Values).Number(1),
                      CLIENT_FIELD(CLinearIntLevelCurve, Levels).Number(2)};
  }
};
