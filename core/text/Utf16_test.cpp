/*
 * Checks that lengths, order and cuts follow UTF-16 units, and that malformed input turns into
 * U+FFFD in both directions.
 */
#include "core/text/Utf16.h"

#include <gtest/gtest.h>

TEST(Utf16, LengthCountsCodeUnits) {
  // The literal is split before b because a hex escape would otherwise take b as another digit.
  struct Case { const char* text; size_t units; } cases[] = {
      {"", 0}, {"abc", 3}, {"中文字", 3}, {"日本語です", 5}, {"a\xF0\x9F\x98\x80" "b", 4}, {"\xFF", 1},
  };
  for (auto& c : cases) EXPECT_EQ(utf16::Length(c.text), c.units) << c.text;
}

TEST(Utf16, OrdinalOrderFollowsCodeUnitsNotCodePoints) {
  // U+1F600 is above U+FF5E as a code point, but its lead surrogate 0xD83D sorts below 0xFF5E.
  EXPECT_LT(utf16::CompareOrdinal("\xF0\x9F\x98\x80", "\xEF\xBD\x9E"), 0);
  EXPECT_LT(utf16::CompareOrdinal("A", "a"), 0);
  EXPECT_LT(utf16::CompareOrdinal("ab", "abc"), 0);
  EXPECT_GT(utf16::CompareOrdinal("b", "abc"), 0);
  EXPECT_EQ(utf16::CompareOrdinal("中", "中"), 0);
  EXPECT_LT(utf16::CompareOrdinal("Z", "中"), 0);
}

TEST(Utf16, SubstringCutsByUnitsAndDropsHalfPairs) {
  EXPECT_EQ(utf16::Substring("中文字", 1, 1), "文");
  EXPECT_EQ(utf16::Substring("abc", 1), "bc");
  EXPECT_EQ(utf16::Substring("abc", 5), "");
  // Two units would end inside the emoji, so its lead half is dropped too.
  EXPECT_EQ(utf16::Substring("a\xF0\x9F\x98\x80" "b", 0, 2), "a");
  EXPECT_EQ(utf16::Substring("a\xF0\x9F\x98\x80" "b", 0, 3), "a\xF0\x9F\x98\x80");
}

TEST(Utf16, RoundTripAndMalformedInput) {
  std::string s = "Ab中\xF0\x9F\x98\x80";
  EXPECT_EQ(utf16::ToUtf8(utf16::FromUtf8(s)), s);
  // Both bytes of the cut-off three-byte sequence are replaced separately.
  EXPECT_EQ(utf16::FromUtf8("\xE4\xB8"), std::u16string(u"\uFFFD\uFFFD"));
  EXPECT_EQ(utf16::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
