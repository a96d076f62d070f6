/*
 * Converts an integer to a Roman numeral by repeatedly subtracting table values, largest first.
 */
#include "core/base/IntExtensions.h"

#include <stdexcept>
#include <utility>

std::string IntExtensions::ToRomanNumeral(int32_t value) {
  if (value < 0) throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'value')");
  // Must stay in descending order, with subtractive pairs as their own entries: 1994 takes M, CM,
  // XC, IV.
  static constexpr std::pair<int32_t, const char*> kTable[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& [v, text] : kTable) {
    while (value >= v) {
      out += text;
      value -= v;
    }
  }
  return out;
}
