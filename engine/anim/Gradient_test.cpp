/*
 * Checks gradient evaluation with colour and alpha keys at different times, so that a mix-up of
 * the two lists would show.
 */
#include "engine/anim/Gradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GradientTest, BlendsColourAndAlphaKeysApartAndHoldsBeyondTheEnds) {
  Gradient g;
  // Keys out of order are taken by time.
  g.colorKeys = {{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}};
  // Alpha reaches 0 at 0.5 while colour runs on to 1. At t = 0.25 colour is a quarter across and
  // alpha half.
  g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 0.5f}};
  struct Case {
    float t;
    Color want;
  } cases[] = {
      {-1.0f, Color(1, 0, 0, 1)}, {0.0f, Color(1, 0, 0, 1)},   {0.25f, Color(0.75f, 0, 0.25f, 0.5f)},
      {0.5f, Color(0.5f, 0, 0.5f, 0)}, {1.0f, Color(0, 0, 1, 0)}, {2.0f, Color(0, 0, 1, 0)},
  };
  for (const auto& c : cases) {
    const Color got = g.Evaluate(c.t);
    EXPECT_FLOAT_EQ(got.r, c.want.r) << c.t;
    EXPECT_FLOAT_EQ(got.b, c.want.b) << c.t;
    EXPECT_FLOAT_EQ(got.a, c.want.a) << c.t;
  }
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white()) << "no keys: opaque white";
}

}  // namespace
}  // namespace engine
