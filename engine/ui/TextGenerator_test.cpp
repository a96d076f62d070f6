#include "engine/ui/TextGenerator.h"

#include "engine/ui/TextLineBreaks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(TextGenerator, AdvancesWrapsAndTruncates) {
  TextGenerationSettings s;
  s.fontSize = 10;
  s.generationExtents = {20, 10};
  s.pivot = {0, 1};  // the box's top left is the origin
  TextGenerator gen;
  // "ab 中" : 5 + 5 + 2.5 fit the first line of 20; the ideograph (10) wraps to a second line,
  // which the box (one line high) cuts off.
  gen.Populate("ab \xE4\xB8\xAD", s);
  ASSERT_EQ(gen.characters().size(), 4u);
  EXPECT_EQ(gen.characters()[1].cursorPos, (Vector2{5, 0}));
  EXPECT_EQ(gen.characters()[3].cursorPos, (Vector2{0, -10}));
  EXPECT_EQ(gen.characters()[2].charWidth, 2.5f);
  EXPECT_EQ(gen.lineCount(), 2);
  ASSERT_EQ(gen.quads().size(), 3u) << "the truncated line keeps no quads";
  EXPECT_EQ(gen.quads()[2][1].x - gen.quads()[2][0].x, 0.0f) << "a blank has no glyph";
  EXPECT_EQ(gen.quads()[0][2], (Vector2{5, -10}));

  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.scaleFactor = 2;
  gen.Populate("ab \xE4\xB8\xAD", s);
  ASSERT_EQ(gen.quads().size(), 4u);
  EXPECT_EQ(gen.quads()[3][1], (Vector2{20, -20})) << "laid out at the scaled size";
  EXPECT_EQ(gen.preferredWidth(), 22.5f) << "measured without wrapping";

  // A character outside the basic plane is two units; the second carries no advance.
  gen.Populate("\xF0\x9F\x98\x80!\n", s);
  ASSERT_EQ(gen.characters().size(), 4u);
  EXPECT_EQ(gen.characters()[0].charWidth, 20.0f);
  EXPECT_EQ(gen.characters()[1].charWidth, 0.0f);
  EXPECT_EQ(gen.characters()[3].charWidth, 0.0f);
}

TEST(TextGenerator, LinesStartWhereTheyWrapOrAfterALineFeed) {
  TextGenerationSettings s;
  s.fontSize = 10;
  s.generationExtents = {20, 100};
  s.pivot = {0, 1};
  TextGenerator gen;
  // Three ideographs in a box two wide, the third inside a bold tag that takes no room, then a
  // line feed: the third wraps, the line feed starts a line, and the empty text has no lines.
  gen.Populate("\xE4\xB8\xAD\xE4\xB8\xAD<b>\xE4\xB8\xAD</b>\nd", s);
  ASSERT_EQ(gen.lines().size(), 3u);
  EXPECT_EQ(gen.lines()[0].startCharIdx, 0);
  EXPECT_EQ(gen.lines()[1].startCharIdx, 5) << "the wrapped character, after the tag";
  EXPECT_EQ(gen.lines()[2].startCharIdx, 11) << "the unit after the line feed";
  EXPECT_EQ(gen.lines()[2].topY, -20.0f);
  gen.Populate("", s);
  EXPECT_TRUE(gen.lines().empty());
}

TEST(TextGenerator, BestFitTakesTheLargestSizeInItsRangeThatFitsTheBox) {
  // Each letter of the bitmap font is half its size wide and a line is one size high: in a box of
  // 40 x 20, eight letters fit one line from size 10 down; at 11 to 13 they wrap onto two lines
  // that stand taller than the box.
  struct Case {
    const char* text;
    Vector2 box;
    int32_t min, max;
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    float size;
  };
  const Case cases[] = {
      {"abcdefgh", {40, 20}, 4, 40, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 10},
      {"abcdefgh", {40, 20}, 4, 40, HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, 10},
      {"abcdefgh", {40, 20}, 12, 40, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 12},  // none fits: the minimum
      {"abcdefgh", {40, 20}, 4, 8, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 8},     // the maximum bounds it
      {"abcd", {40, 40}, 4, 40, HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 20},   // unwrapped: by width
      {"ab\ncd", {40, 40}, 4, 40, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 20},     // two lines by height
      {"", {40, 20}, 4, 40, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 40},
  };
  for (const Case& c : cases) {
    TextGenerationSettings s;
    s.fontSize = 99;  // not used with best fit
    s.generationExtents = c.box;
    s.pivot = {0, 1};
    s.horizontalOverflow = c.horizontal;
    s.verticalOverflow = c.vertical;
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = c.min;
    s.resizeTextMaxSize = c.max;
    TextGenerator gen;
    gen.Populate(c.text, s);
    EXPECT_EQ(gen.fontSizeUsedForBestFit(), c.size) << c.text << " in " << c.box.x << "x" << c.box.y;
    const bool noneFits = c.min == 12;
    if (!noneFits) EXPECT_EQ(gen.quads().size(), gen.characters().size()) << c.text << ": everything shows";
  }
}

TEST(TextGenerator, LinesBreakBetweenWordsOrNextToIdeographsAndCutOnlyAWordWiderThanTheLine) {
  // The bitmap font at size 10: letters 5 wide, blanks 2.5, ideographs 10; a box 40 wide.
  struct Case {
    const char* text;
    std::vector<int32_t> lineStarts;  // in UTF-16 units
    bool brokeWord;
  };
  const Case cases[] = {
      {"STORAGE", {0}, false},                       // 35: one line
      {"ab STORAGE", {0, 3}, false},                 // the whole word moves, the blank hangs
      {"ab cd efgh", {0, 6}, false},                 // breaks at the last blank that fits
      {"abcdefghij", {0, 8}, true},                  // one word wider than the line is cut
      {"ab <b>STORAGE</b>", {0, 3}, false},          // the tag goes with the word it opens
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", {0, 4}, false},  // ideographs break anywhere
      {"abcdefg\xE4\xB8\xAD", {0, 7}, false},         // before an ideograph
      {"\xE4\xB8\xAD" "abcdefg", {0, 1}, false},      // after one
      {"abcdefg    h", {0, 11}, false},              // blanks hang past the edge
  };
  for (const Case& c : cases) {
    TextGenerationSettings s;
    s.fontSize = 10;
    s.generationExtents = {40, 100};
    s.pivot = {0, 1};
    TextGenerator gen;
    gen.Populate(c.text, s);
    std::vector<int32_t> starts;
    for (const auto& l : gen.lines()) starts.push_back(l.startCharIdx);
    EXPECT_EQ(starts, c.lineStarts) << c.text;
    EXPECT_EQ(TextLineBreaks::CutsAWord(TextLineBreaks::ToUtf16(c.text), gen.characters(), gen.lines()), c.brokeWord)
        << c.text;
    // Every character stands inside the box's width on the line its line info says.
    for (size_t line = 0; line < gen.lines().size(); ++line) {
      const size_t from = static_cast<size_t>(gen.lines()[line].startCharIdx);
      const size_t to = line + 1 < gen.lines().size() ? static_cast<size_t>(gen.lines()[line + 1].startCharIdx)
                                                       : gen.characters().size();
      for (size_t k = from; k < to; ++k) {
        EXPECT_EQ(gen.characters()[k].cursorPos.y, gen.lines()[line].topY) << c.text << " unit " << k;
        if (k == from) EXPECT_EQ(gen.characters()[k].cursorPos.x, 0.0f) << c.text << " line " << line;
      }
    }
  }
  // Best fit shrinks a word that would be cut until it fits its line: "STORAGE" is 7 letters, 35
  // wide at 10 in a box 30 wide and two lines high, so the largest whole size is 8.
  TextGenerationSettings s;
  s.generationExtents = {30, 20};
  s.pivot = {0, 1};
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 4;
  s.resizeTextMaxSize = 10;
  TextGenerator gen;
  gen.Populate("STORAGE", s);
  EXPECT_EQ(gen.fontSizeUsedForBestFit(), 8.0f);
  EXPECT_FALSE(TextLineBreaks::CutsAWord(u"STORAGE", gen.characters(), gen.lines()));
}

TEST(TextGenerator, AnchorMovesEachLineByItsOwnWidthAndTheBlockByItsHeight) {
  // A box of 100 x 60 with its origin at its top left; the bitmap font: letters of size 10
  // advance 5, lines are 10 apart.
  TextGenerationSettings s;
  s.fontSize = 10;
  s.generationExtents = {100, 60};
  s.pivot = {0, 1};
  TextGenerator gen;
  struct Case {
    TextAnchor anchor;
    Vector2 firstLine;   // top left of "abcd" (20 wide)
    Vector2 secondLine;  // top left of "ef" (10 wide)
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0, 0}, {0, -10}},
      {TextAnchor::MiddleCenter, {40, -20}, {45, -30}},
      {TextAnchor::LowerRight, {80, -40}, {90, -50}},
      {TextAnchor::UpperCenter, {40, 0}, {45, -10}},
      {TextAnchor::MiddleLeft, {0, -20}, {0, -30}},
  };
  for (const Case& c : cases) {
    s.textAnchor = c.anchor;
    gen.Populate("abcd\nef", s);
    ASSERT_EQ(gen.quads().size(), 7u);
    EXPECT_EQ(gen.quads()[0][0], c.firstLine) << static_cast<int>(c.anchor);
    EXPECT_EQ(gen.quads()[5][0], c.secondLine) << static_cast<int>(c.anchor);
    EXPECT_EQ(gen.lines()[0].topY, c.firstLine.y) << static_cast<int>(c.anchor);
  }
  // Trailing blanks take no room in the centring; a centred block that overflows its box
  // stands out of it on both sides.
  s.textAnchor = TextAnchor::MiddleCenter;
  gen.Populate("ab  ", s);
  EXPECT_EQ(gen.quads()[0][0], (Vector2{45, -25}));
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.generationExtents = {10, 4};
  gen.Populate("abcd", s);
  EXPECT_EQ(gen.quads()[0][0], (Vector2{-5, 3}));
  EXPECT_EQ(gen.quads()[3][2], (Vector2{15, -7}));
}
