#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AnimationCurve;

TEST(AnimationCurve, HermiteBetweenKeysAndHeldOutside) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
  struct Case {
    float t, expected;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 0.5f}, Case{0.5f, 1}, Case{1, 2}, Case{3, 2}})
    EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-6) << c.t;
  // Flat tangents ease in and out: the midpoint is halfway, a quarter is below the line.
  const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
  EXPECT_EQ(ease.Evaluate(std::nanf("")), 0.0f);
}
