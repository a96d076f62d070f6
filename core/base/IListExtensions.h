#pragma once
// Shuffling and joining.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Random.h"

struct IListExtensions {
  // The strings joined with "," and no spaces; the empty text for a null list.
  static std::string ToStringList(const std::vector<std::string>* list) {
    std::string out;
    if (list == nullptr) return out;
    for (size_t i = 0; i < list->size(); ++i) {
      if (i) out.push_back(',');
      out += (*list)[i];
    }
    return out;
  }
  static std::string ToStringList(const std::vector<std::string>& list) { return ToStringList(&list); }

  // In place, drawing from the engine's shared generator: for each i below count - 1, j in [i, count).
  template <class List>
  static void Shuffle(List& ts) {
    const int32_t count = static_cast<int32_t>(ts.size());
    for (int32_t i = 0; i < count - 1; ++i) {
      int32_t j = engine::Random::Range(i, count);
      std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
    }
  }
};
