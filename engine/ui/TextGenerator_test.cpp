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
