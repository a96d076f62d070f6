/*
 * Converts between UTF-8 and UTF-16 and measures, compares and cuts UTF-8 text by UTF-16 units.
 * Reading goes through one decoder, which moves forward on every call and replaces malformed
 * input, so lengths, comparisons and cuts agree on how many units a text has. Substring works on a
 * full UTF-16 copy and encodes the kept part back.
 */
#include "core/text/Utf16.h"

namespace utf16 {
namespace {

// Decodes one code point starting at s[i]; advances i. Malformed input yields U+FFFD.
char32_t Next(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + extra is the index of the last byte needed. In a cut-off sequence only the first byte is
  // consumed, so each leftover byte yields its own U+FFFD.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // Skip the lead byte alone: the byte that broke the sequence may start a valid character.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point for each count of extra bytes. It refuses overlong forms: C0 80 decodes to
  // 0, below 0x80, and becomes one U+FFFD for both bytes.
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  i += extra + 1;
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

// Example for three bytes: U+4E2D becomes E4 B8 AD. Surrogate values are not checked here; ToUtf8
// replaces lone ones before calling.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}


std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = Next(s, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t u = t[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (t[i + 1] - 0xDC00));
      // The trail surrogate was used up with its lead.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

size_t Length(std::string_view s) {
  size_t n = 0, i = 0;
  while (i < s.size()) n += Next(s, i) >= 0x10000 ? 2 : 1;
  return n;
}

int CompareOrdinal(std::string_view a, std::string_view b) {
  // Plain bytes compare like code units; only decode once the texts leave ASCII.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (ca != cb) return ca < cb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    // Two different malformed bytes both decode to U+FFFD and so compare as equal.
    char32_t pa = Next(a, i), pb = Next(b, j);
    if (pa == pb) continue;
    // Code units: a supplementary character's lead surrogate (0xD800..) sorts below U+E000..U+FFFF.
    auto unit = [](char32_t p) -> uint32_t { return p >= 0x10000 ? 0xD800 + ((p - 0x10000) >> 10) : p; };
    uint32_t ua = unit(pa), ub = unit(pb);
    // The decoder never returns a surrogate value, so equal units here mean two supplementary
    // characters.
    if (ua != ub) return ua < ub ? -1 : 1;
    // Same lead surrogate: the trail surrogates order as the code points do.
    return pa < pb ? -1 : 1;
  }
  // One text is a prefix of the other, and the shorter sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string Substring(std::string_view s, size_t start, size_t length) {
  std::u16string t = FromUtf8(s);
  // Also keeps substr from throwing when start lies past the end.
  if (start >= t.size()) return {};
  std::u16string_view part(t);
  part = part.substr(start, length);
  std::string out;
  for (size_t k = 0; k < part.size(); ++k) {
    char16_t u = part[k];
    bool lead = u >= 0xD800 && u <= 0xDBFF, trail = u >= 0xDC00 && u <= 0xDFFF;
    // The decoded text holds only whole pairs, so a lead with a unit after it has its trail there.
    // A lead at the end or a trail at the start was split by the cut and is dropped.
    if (lead && k + 1 < part.size()) {
      out += ToUtf8(part.substr(k, 2));
      ++k;
    } else if (!lead && !trail) {
      out += ToUtf8(part.substr(k, 1));
    }
  }
  return out;
}

}  // namespace utf16
