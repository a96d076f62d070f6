#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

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
