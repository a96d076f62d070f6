/*
 * Runs a table of texts through the colour parser and compares both the verdict and all four
 * channels.
 */
#include "engine/base/ColorUtility.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorUtility, ReadsTheFourHtmlFormsAndRefusesTheRest) {
  // Refused rows expect black, the colour each case starts with, which shows that a refusal
  // changes nothing. For "Black" only the verdict can tell success. "#FF00" counts as four short
  // digits, so its last 0 is the alpha.
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  } cases[] = {
      {"#FF000080", true, Color(1, 0, 0, 128.0f / 255.0f)},
      {"#00ff00", true, Color(0, 1, 0, 1)},
      {"#00f", true, Color(0, 0, 1, 1)},
      {"#0f08", true, Color(0, 1, 0, 136.0f / 255.0f)},
      {"", false, Color::black()},
      {"FF0000", false, Color::black()},
      {"#FF00", true, Color(1, 1, 0, 0)},
      {"#GG0000", false, Color::black()},
      {"#FF00000", false, Color::black()},
      {"red", true, Color(1, 0, 0, 1)},
      {"Black", true, Color(0, 0, 0, 1)},
      {"orange", true, Color(1, 165.0f / 255.0f, 0, 1)},
      {"#red", false, Color::black()},
      {"redd", false, Color::black()},
  };
  for (const auto& c : cases) {
    // Set anew for each row, so no earlier result can pass for this one's.
    Color color = Color::black();
    EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, color), c.ok) << c.text;
    EXPECT_FLOAT_EQ(color.r, c.expected.r) << c.text;
    EXPECT_FLOAT_EQ(color.g, c.expected.g) << c.text;
    EXPECT_FLOAT_EQ(color.b, c.expected.b) << c.text;
    EXPECT_FLOAT_EQ(color.a, c.expected.a) << c.text;
  }
}

}  // namespace
}  // namespace engine
