/*
 * Parse takes an optional day count off at the first dot, then reads two or three colon-separated
 * numbers, and one unreadable piece rejects the whole text.
 */
#include "data/RecipeTime.h"

#include <charconv>
#include <cstdint>

namespace {
bool ReadRecipeTimePart(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The end check refuses trailing characters as in "5x", and the sign check is needed because
  // from_chars accepts a minus.
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}
}  // namespace

std::optional<std::chrono::milliseconds> RecipeTime::Parse(std::string_view rest) {
  int64_t days = 0;
  if (const size_t dot = rest.find('.'); dot != std::string_view::npos) {
    if (!ReadRecipeTimePart(rest.substr(0, dot), days)) return std::nullopt;
    rest = rest.substr(dot + 1);
  }
  int64_t parts[3] = {0, 0, 0};
  int count = 0;
  while (true) {
    const size_t colon = rest.find(':');
    // The count is tested first, so a fourth piece never writes past parts.
    if (count == 3 || !ReadRecipeTimePart(rest.substr(0, colon), parts[count])) return std::nullopt;
    ++count;
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  // Without seconds parts[2] stays 0: "1.02:30" gives 26 hours 30 minutes, 95,400,000 ms.
  if (count < 2 || parts[1] > 59 || parts[2] > 59 || (days > 0 && parts[0] > 23) || days > 10000 || parts[0] > 240000)
    return std::nullopt;
  return std::chrono::milliseconds((((days * 24 + parts[0]) * 60 + parts[1]) * 60 + parts[2]) * 1000);
}
