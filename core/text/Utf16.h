#pragma once
// Text is held as UTF-8, but lengths, cuts and ordinal comparisons count UTF-16 code units, the
// unit the game's data and server measure in, so that CJK text and characters outside the basic
// plane are cut and ordered the same everywhere.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

// UTF-8 to UTF-16; malformed bytes become U+FFFD.
std::u16string FromUtf8(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Number of UTF-16 code units of the text.
size_t Length(std::string_view utf8);

// Ordinal comparison by UTF-16 code units: negative, zero or positive.
int CompareOrdinal(std::string_view a, std::string_view b);

// The code units [start, start + length) of the text, clamped to its end. A surrogate pair cut in
// half loses the cut half, since UTF-8 cannot hold a lone surrogate.
std::string Substring(std::string_view utf8, size_t start, size_t length = std::u16string::npos);

}  // namespace utf16
