#pragma once
// A stat over unit levels that steps: the value of the interval of listed levels holding the level.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"

class CDiscreteLevelCurve {
 public:
  // A unit row holds a dozen curves of a few points each: kept inside the record.
  engine::SmallList<int32_t> Values;
  engine::SmallList<int32_t> Levels;
  RecordExtension extensionObject;

  // V(i) for the first i with L(i) <= level < L(i+1); the last value at or past the last listed
  // level; otherwise (below the first listed level) the first value; 0 when empty.
  int32_t GetValue(int32_t level) const {
    const size_t n = std::min(Levels.size(), Values.size());
    for (size_t i = 0; i + 1 < n; ++i)
      if (Levels[i] <= level && level < Levels[i + 1]) return Values[i];
    if (n > 0 && level >= Levels[n - 1]) return Values[n - 1];
    return Values.empty() ? 0 : Values[0];
  }

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CDiscreteLevelCurve, Values).Number(1),
                      CLIENT_FIELD(CDiscreteLevelCurve, Levels).Number(2)};
  }
};
