/*
 * Decides where a wrapped line may begin, working on UTF-16 unit indices that ToUtf16 produces
 * from UTF-8. CanBreakBefore applies the rule at one index, and CutsAWord checks a finished
 * layout's line starts against it. No state is kept, so text, characters and lines passed together
 * must share the same indices.
 */
#include "engine/ui/TextLineBreaks.h"

#include "engine/ui/TextGenerator.h"

namespace engine::TextLineBreaks {

bool IsBlank(char16_t u) { return u == u' ' || u == u'\t' || u == 0x3000; }

bool BreaksAround(char16_t u) {
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) ||
         (u >= 0xD840 && u <= 0xD87F);  // the lead unit of an ideograph outside the basic plane
}

bool CanBreakBefore(const std::u16string& text, const std::vector<bool>& passOver, size_t i) {
  auto passed = [&](size_t k) { return k < passOver.size() && passOver[k]; };
  auto lowSurrogate = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  if (i >= text.size() || passed(i) || lowSurrogate(text[i])) return false;
  size_t p = i;
  while (p > 0 && passed(p - 1)) --p;
  if (p == 0) return false;
  // BreaksAround recognises a pair by its lead unit, so a trail unit is swapped for the one before
  // it.
  char16_t before = text[p - 1];
  if (lowSurrogate(before) && p >= 2) before = text[p - 2];
  return IsBlank(before) || before == u'\n' || BreaksAround(before) || BreaksAround(text[i]);
}

bool CutsAWord(const std::u16string& text, const std::vector<UICharInfo>& characters,
               const std::vector<UILineInfo>& lines) {
  std::vector<bool> passOver(text.size(), false);
  // Line feeds and blanks stay visible even at zero width, because CanBreakBefore must find them
  // to allow a break after them.
  for (size_t k = 0; k < text.size() && k < characters.size(); ++k)
    passOver[k] = characters[k].charWidth == 0.0f && text[k] != u'\n' && !IsBlank(text[k]);
  for (size_t line = 1; line < lines.size(); ++line) {
    const auto start = static_cast<size_t>(lines[line].startCharIdx);
    if (start == 0 || start >= text.size() || text[start - 1] == u'\n') continue;
    // The line's first character that takes room: tags before it went with it.
    size_t first = start;
    while (first < text.size() && passOver[first]) ++first;
    if (first < text.size() && !CanBreakBefore(text, passOver, first)) return true;
  }
  return false;
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2;
    } else if ((c >> 4) == 0xE) {
      len = 3;
    } else if ((c >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > s.size()) {
        len = 1;
      } else {
        // The mask keeps the lead byte's payload: for E4 B8 AD, 0x7F >> 3 is 0x0F, leaving 4, and
        // the two six-bit steps give 0x138, then 0x4E2D.
        cp = c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
          const auto cc = static_cast<unsigned char>(s[i + k]);
          if ((cc >> 6) != 0x2) {
            cp = 0xFFFD;
            // Resuming at the offending byte lets it decode by itself: E4 41 42 becomes U+FFFD, A,
            // B.
            len = k;
            break;
          }
          cp = (cp << 6) | (cc & 0x3F);
        }
      }
    }
    i += len;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
    }
  }
  return out;
}

}  // namespace engine::TextLineBreaks
