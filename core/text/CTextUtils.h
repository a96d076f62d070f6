#pragma once
#include <string_view>

struct CTextUtils {
  // 1 per UTF-16 unit that alone encodes to one UTF-8 byte, 1.5 for every other unit.
  static float GetTextVisualLength(std::string_view text);
  // The character, or 0 when it is a non-spacing mark, a surrogate, a modifier or other symbol.
  static char16_t FilterSpecialChar(char16_t c);
};
