// The text helpers: null-aware checks, cuts, tag stripping, visible and visual lengths.
#include "core/text/StringExtensions.h"

#include <gtest/gtest.h>

#include "core/text/CStringOperation.h"
#include "core/text/CTextUtils.h"
#include "core/base/IntExtensions.h"
#include "core/text/QvStringUtil.h"

namespace {

// A null text is an empty optional or a null pointer, and each form goes through its own overload.
TEST(StringExtensionsTest, NullEmptyAndWhitespace) {
  const std::optional<std::string> null;
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(null));
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::optional<std::string>("")));
  EXPECT_FALSE(StringExtensions::IsNullOrEmpty(std::optional<std::string>(" ")));
  EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  struct Case {
    std::string text;
    bool whitespace;
  };
  for (const auto& c : std::vector<Case>{{"", true},
                                         {" \t\r\n", true},
                                         {"\u3000\u00a0\u2003", true},  // ideographic, no-break and em spaces
                                         {" a ", false},
                                         {"\u200b", false}}) {  // zero width space is not white space
    EXPECT_EQ(StringExtensions::IsNullOrWhitespace(c.text), c.whitespace) << c.text;
  }
  EXPECT_TRUE(StringExtensions::IsNullOrWhitespace(null));
  EXPECT_EQ(StringExtensions::DefaultIfNullOrEmpty(null, "d"), "d");
  // A bare literal would convert equally well to the optional and the view overload, so the view
  // is named.
  EXPECT_EQ(StringExtensions::DefaultIfNullOrEmpty(std::string_view(""), "d"), "d");
  EXPECT_EQ(StringExtensions::DefaultIfNullOrEmpty(std::string_view("x"), "d"), "x");
}

TEST(StringExtensionsTest, TruncateByUtf16Units) {
  struct Case {
    std::string text;
    int32_t max;
    std::string expected;
  };
  // The emoji takes two units, so a cut at 3 keeps the letter and the whole emoji. Limits of 6 and
  // 10 on a six-unit text show that a limit at or above the length changes nothing.
  for (const auto& c : std::vector<Case>{{"abcdef", 3, "abc"},
                                         {"abcdef", 6, "abcdef"},
                                         {"abcdef", 10, "abcdef"},
                                         {"", 3, ""},
                                         {"中文字幕", 2, "中文"},
                                         {"a😀b", 3, "a😀"},
                                         {"abc", 0, ""}}) {
    EXPECT_EQ(StringExtensions::Truncate(c.text, c.max), c.expected) << c.text << " " << c.max;
  }
  // Null stays null and does not become an empty text.
  EXPECT_EQ(StringExtensions::Truncate(std::optional<std::string>(), 2), std::nullopt);
}

TEST(StringExtensionsTest, TagsAndVisibleLength) {
  struct Case {
    std::string text, stripped;
    int32_t visible;
  };
  // Visible length leaves out tags and outer white space: the first text strips to two spaces, ab
  // and a space, and counts 2. White space inside counts, so "a < b" gives 5, and the line feed in
  // the unclosed tag counts as well.
  for (const auto& c : std::vector<Case>{
           {"  <b>ab</b> ", "  ab ", 2},
           {"<color=#ff0000>赤い</color>文字", "赤い文字", 4},
           {"a < b", "a < b", 5},
           {"1 < 2 and <i>x</i>", "1 x", 3},  // the match runs from the first "<" to the first ">"
           {"<a\n>b</a>", "<a\n>b", 5},      // a tag does not span lines
           {"<<b>>", ">", 1},                // the first "<" starts the shortest match
           {"<>x", "x", 1},
       }) {
    EXPECT_EQ(QvStringUtil::StripTagsRegexCompiled(c.text), c.stripped) << c.text;
    EXPECT_EQ(CStringOperation::TextVisibleLength(c.text), c.visible) << c.text;
  }
}

TEST(StringExtensionsTest, VisualLengthAndSpecialCharacters) {
  struct Case {
    std::string text;
    float length;
  };
  // ASCII letters weigh 1 and the other units here 1.5, so the emoji with its two units gives 3
  // and the last text 1 + 1.5 + 3 = 5.5. Halves are exact in a float, so plain equality works.
  for (const auto& c : std::vector<Case>{{"ab", 2.0f}, {"中文", 3.0f}, {"😀", 3.0f}, {"é", 1.5f}, {"", 0.0f}, {"a中😀", 5.5f}}) {
    EXPECT_EQ(CTextUtils::GetTextVisualLength(c.text), c.length) << c.text;
  }
  struct CharCase {
    char16_t c;
    bool kept;
  };
  // The filter sees one UTF-16 unit at a time, so an emoji arrives as two surrogate halves and
  // each must be dropped on its own.
  for (const auto& c : std::vector<CharCase>{{u'a', true},
                                             {u'7', true},
                                             {u'!', true},
                                             {u'中', true},
                                             {u'。', true},
                                             {u'ア', true},
                                             {u'\u0301', false},  // combining acute accent
                                             {u'\xd83d', false},  // emoji halves
                                             {u'\xde00', false},
                                             {u'^', false},       // modifier symbol
                                             {u'\u00a9', false},  // other symbol
                                             {u'\u2603', false}}) {
    // A dropped character comes back as the zero unit.
    EXPECT_EQ(CTextUtils::FilterSpecialChar(c.c), c.kept ? c.c : u'\0') << static_cast<int>(c.c);
  }
}

TEST(IntExtensionsTest, RomanNumeralsWithoutUpperBound) {
  struct Case {
    int32_t v;
    std::string roman;
  };
  // Zero gives an empty text, and 4000 goes past the usual limit of 3999 by repeating M.
  for (const auto& c : std::vector<Case>{{0, ""}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {1994, "MCMXCIV"}, {4000, "MMMM"}}) {
    EXPECT_EQ(IntExtensions::ToRomanNumeral(c.v), c.roman);
  }
  // The exception is caught by hand because its message is checked too: it must name the argument.
  // ADD_FAILURE is reached only when nothing was thrown.
  try {
    IntExtensions::ToRomanNumeral(-1);
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("'value'"), std::string::npos);
  }
}

}  // namespace
