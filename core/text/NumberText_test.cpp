/*
 * Pins the exact texts of the number formatters and the inputs the parsers accept or refuse. The
 * float and double formatting tests walk tables of value and expected text, and the number parsing
 * tests add lists of near misses that must give an empty optional. Texts are compared whole, so a
 * changed digit count or exponent width fails.
 */
#include "core/text/NumberText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// With 7 digits the exponent form starts at exponent 7: 1234567 has exponent 6 and stays plain,
// 1e7 becomes 1E+07. At the small end 0.0001 has exponent -4 and stays plain.
TEST(NumberText, FloatGeneralFormatWithSevenDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},          {12345678.f, "1.234568E+07"}, {1234567.f, "1234567"},
      {1e7f, "1E+07"},        {1.5e-5f, "1.5E-05"},         {0.0001f, "0.0001"},
      {-2.5f, "-2.5"},        {0.f, "0"},                   {1.f / 3.f, "0.3333333"},
      {100.f, "100"},         {3.4028235e38f, "3.402823E+38"}, {1e-45f, "1.401298E-45"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbertext::Float(c.value), c.text) << c.text;
}

// The widened 0.1f gives 0.100000001490116 at 15 digits, which reads back as another double, so 17
// are used. 1e15 has exponent 15 and takes the exponent form; 123456789012345 has exponent 14 and
// stays plain.
TEST(NumberText, DoubleRoundTripPicksFifteenOrSeventeenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {2.0, "2"},
      {0.5, "0.5"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {0.1, "0.1"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {1e-5, "1E-05"},
      {static_cast<double>(12345678.f), "12345678"},
      {-1.5, "-1.5"},
      // Subnormal numbers follow the same rule, although a shorter text would read back.
      {5e-324, "4.94065645841247E-324"},
      {-5e-324, "-4.94065645841247E-324"},
      {2.2250738585072009e-308, "2.2250738585072009E-308"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbertext::DoubleRoundTrip(c.value), c.text) << c.text;
}

TEST(NumberText, IntegerParsing) {
  EXPECT_EQ(numbertext::ParseInt32("12"), 12);
  EXPECT_EQ(numbertext::ParseInt32("  -7 "), -7);
  EXPECT_EQ(numbertext::ParseInt32("+3"), 3);
  EXPECT_EQ(numbertext::ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(numbertext::ParseInt32("2147483647"), INT32_MAX);
  // The out-of-range entries lie one step past each limit, and 1,000 is refused although the float
  // parser takes group separators.
  for (const char* bad : {"", " ", "1.5", "2147483648", "-2147483649", "1e3", "12a", "- 1", "0x10", "1,000"})
    EXPECT_FALSE(numbertext::ParseInt32(bad).has_value()) << bad;
  EXPECT_EQ(numbertext::ParseInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(numbertext::ParseInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_FALSE(numbertext::ParseInt64("9223372036854775808").has_value());
}

TEST(NumberText, FloatParsingInTheInvariantCulture) {
  EXPECT_EQ(numbertext::ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(numbertext::ParseFloat(" -2e3 "), -2000.f);
  EXPECT_EQ(numbertext::ParseFloat("1,000.25"), 1000.25f);
  EXPECT_EQ(numbertext::ParseFloat(".5"), 0.5f);
  EXPECT_EQ(numbertext::ParseFloat("5."), 5.f);
  // 1e60 fits a double, so parsing succeeds and the narrowing gives infinity.
  EXPECT_EQ(numbertext::ParseFloat("1e60"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(*numbertext::ParseFloat("NaN")));
  for (const char* bad : {"", "abc", "1.2.3", "1e", "--1", "0x1p3"})
    EXPECT_FALSE(numbertext::ParseFloat(bad).has_value()) << bad;
}

TEST(NumberText, BoolTexts) {
  EXPECT_STREQ(numbertext::Bool(true), "True");
  EXPECT_STREQ(numbertext::Bool(false), "False");
  EXPECT_EQ(numbertext::ParseBool(" TRUE "), true);
  // An empty optional does not equal false, so this also proves that the parse succeeded.
  EXPECT_EQ(numbertext::ParseBool("fAlse"), false);
  EXPECT_FALSE(numbertext::ParseBool("yes").has_value());
}
