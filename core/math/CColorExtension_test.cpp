/*
 * Checks tinting with factors above 1, below 0 and in between, and the replacing of alpha.
 */
#include "core/math/CColorExtension.h"

#include <gtest/gtest.h>

TEST(CColorExtension, TintClampsColourAndKeepsAlpha) {
  struct Case {
    engine::Color in;
    float factor;
    engine::Color out;
  };
  // At factor 2, green 0.5 lands exactly on 1 while red 0.8 reaches 1.6 and is clamped.
  const Case cases[] = {
      {{0.8f, 0.5f, 0.2f, 0.3f}, 2.0f, {1.0f, 1.0f, 0.4f, 0.3f}},
      {{0.8f, 0.5f, 0.2f, 0.3f}, -1.0f, {0.0f, 0.0f, 0.0f, 0.3f}},
      {{0.8f, 0.5f, 0.2f, 0.3f}, 0.5f, {0.4f, 0.25f, 0.1f, 0.3f}},
  };
  for (const auto& c : cases) EXPECT_EQ(CColorExtension::toTint(c.in, c.factor), c.out) << c.factor;
  EXPECT_EQ(CColorExtension::toAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.25f), (engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));
}
