#pragma once
#include <cstdint>
#include <string>

struct IntExtensions {
  // Greedy Roman numeral without an upper bound (4000 gives MMMM); 0 gives the empty text; a
  // negative number raises std::out_of_range.
  static std::string ToRomanNumeral(int32_t value);
};
