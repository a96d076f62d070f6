/*
 * Checks and cuts UTF-8 text by its UTF-16 units, so multi-byte characters are not judged byte by
 * byte.
 */
#include "core/text/StringExtensions.h"

#include <unicode/uchar.h>

#include "core/text/Utf16.h"

bool StringExtensions::IsNullOrWhitespace(std::string_view text) {
  for (char16_t c : utf16::FromUtf8(text))
    if (!u_isUWhiteSpace(c)) return false;
  return true;
}

std::string StringExtensions::Truncate(std::string_view text, int32_t maxLength) {
  // A negative maxLength means no cut.
  if (text.empty() || maxLength < 0 || utf16::Length(text) <= static_cast<size_t>(maxLength)) return std::string(text);
  return utf16::Substring(text, 0, static_cast<size_t>(maxLength));
}
