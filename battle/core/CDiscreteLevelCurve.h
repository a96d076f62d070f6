#pragma once
// A stat over unit levels that steps: the value of the interval of listed levels holding the level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"

class CDiscreteLevelCurve {
 public:
  std::vector<int32_t> Values;
  std::vector<int32_t> Levels;
  std::string extensionObject;

  // V(i) for the first i with L(i) <= level < L(i+1); otherwise the first value, 0 when empty.
  int32_t GetValue(int32_t level) const {
    for (size_t i = 0; i + 1 < Levels.size() && i + 1 < Values.size(); ++i)
      if (Levels[i] <= level && level < Levels[i + 1]) return Values[i];
    return Values.empty() ? 0 : Values[0];
  }

  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CDiscreteLevelCurve, Values).Number(1),
                      CLIENT_FIELD(CDiscreteLevelCurve, Levels).Number(2)};
  }
};
