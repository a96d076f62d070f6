/*
 * Weighs and filters text one UTF-16 unit at a time, so a character stored as a surrogate pair
 * adds 3.0 to the length.
 */
#include "core/text/CTextUtils.h"

#include <unicode/uchar.h>

#include "core/text/Utf16.h"

float CTextUtils::GetTextVisualLength(std::string_view text) {
  float length = 0.0f;
  for (char16_t c : utf16::FromUtf8(text)) length += c < 0x80 ? 1.0f : 1.5f;
  return length;
}

char16_t CTextUtils::FilterSpecialChar(char16_t c) {
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_SURROGATE:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return 0;
    default:
      return c;
  }
}
