#pragma once
#include <cstdint>
#include <string_view>

struct CStringOperation {
  // UTF-16 length of the text without its tags and without white space at both ends.
  static int32_t TextVisibleLength(std::string_view text);
};
