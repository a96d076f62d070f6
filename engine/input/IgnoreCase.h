#pragma once
// Device and control names in paths compare without case ("<keyboard>/Space" is "<Keyboard>/space").
#include <cctype>
#include <string_view>

namespace engine::detail {

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace engine::detail
