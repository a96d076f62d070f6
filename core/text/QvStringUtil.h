#pragma once
#include <string>
#include <string_view>

struct QvStringUtil {
  // Removes every shortest span from "<" to the next ">" on the same line; a "<" that no ">"
  // follows on its line stays.
  static std::string StripTagsRegexCompiled(std::string_view text);
};
