#pragma once
// Small list helpers of the battle: positions or units ordered by their distance to a point, and
// a Fisher-Yates shuffle on the battle's generator.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/math/CGridVector.h"
#include "core/math/CMath.h"

class CB_Utility {
 public:
  // Nearest first, or farthest first when inverse. Each squared distance is worked out once;
  // ties keep their order, so a run is reproducible.
  static void SortGridVectorList_NearestPosition(std::vector<CGridVector>& posList, CGridVector target, bool inverse) {
    SortByDistance(posList, target, inverse, [](const CGridVector& p) { return p; });
  }

  // The same by each unit's m_position; a null entry sorts as standing on the target.
  template <class UnitPtr>
  static void SortUnitObjectList_NearestPosition(std::vector<UnitPtr>& unitList, CGridVector target, bool inverse) {
    SortByDistance(unitList, target, inverse, [&](const UnitPtr& u) { return u ? u->m_position : target; });
  }

  // Fisher-Yates from the end on the given generator, the shared one when none is given. A list of
  // fewer than two elements draws nothing.
  template <class T>
  static void ShuffleList(std::vector<T>& list, CMath::Random* random = nullptr) {
    CMath::Random& r = random ? *random : CMath::GlobalRandom();
    size_t n = list.size();
    while (n > 1) {
      const size_t k = static_cast<size_t>(r.Next(static_cast<int32_t>(n)));
      --n;
      using std::swap;
      swap(list[k], list[n]);
    }
  }

 private:
  template <class T, class PositionOf>
  static void SortByDistance(std::vector<T>& list, CGridVector target, bool inverse, PositionOf positionOf) {
    std::vector<std::pair<float, T>> keyed;
    keyed.reserve(list.size());
    for (auto& item : list) keyed.emplace_back((positionOf(item) - target).sqrMagnitudeFloat(), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [inverse](const auto& a, const auto& b) {
      return inverse ? a.first > b.first : a.first < b.first;
    });
    for (size_t i = 0; i < list.size(); ++i) list[i] = std::move(keyed[i].second);
  }
};
