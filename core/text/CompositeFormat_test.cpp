/*
 * Pins the formatter's exact output. A table covers formats that must fill, a list covers
 * malformed ones that both the throwing and the optional entry point must refuse, and the last
 * test covers lenient filling. The texts are compared whole, so a change in rounding, sign,
 * grouping or padding fails a row.
 */
#include "core/text/CompositeFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using V = CompositeFormat::Value;

TEST(CompositeFormatTest, FormatTable) {
  struct Case {
    const char* format;
    std::vector<V> args;
    const char* text;
  };
  // Some rows guard a single step: 2.675 lies just below its tie in binary and must still go up,
  // -0.001 must lose its minus after rounding, 999.5 must carry into a new digit, and INT64_MIN
  // must survive negation.
  const std::vector<Case> cases = {
      {"plain", {}, "plain"},
      {"{0} and {1}, {0}", {V(1), V("two")}, "1 and two, 1"},
      {"{{0}} {{{0}}}", {V(7)}, "{0} {7}"},
      {"[{0,5}] [{0,-5}] [{1,3}]", {V(42), V("long text")}, "[   42] [42   ] [long text]"},
      {"[{0,4}]", {V("中文")}, "[  中文]"},
      {"{0:0.00}", {V(1.0 / 3)}, "0.33"},
      {"{0:0.00}", {V(2.675)}, "2.68"},
      {"{0:0.00}", {V(0.125)}, "0.13"},
      {"{0:0.00}", {V(-0.001)}, "0.00"},
      {"{0:0.00} KB", {V(1536.0 / 1024)}, "1.50 KB"},
      {"{0:0.##}", {V(1.5)}, "1.5"},
      {"{0:#.##}", {V(0.5)}, ".5"},
      {"{0:00}", {V(7)}, "07"},
      {"{0:#,##0}", {V(1234567)}, "1,234,567"},
      {"{0:#,##0.00}", {V(-1234.5)}, "-1,234.50"},
      {"{0:0%}", {V(0.256)}, "26%"},
      {"{0:0;(0);zero}", {V(-5)}, "(5)"},
      {"{0:0;(0);zero}", {V(0)}, "zero"},
      {"{0:'#'0}", {V(3)}, "#3"},
      {"{0:N0}", {V(1234567)}, "1,234,567"},
      {"{0:N0}", {V(-1000)}, "-1,000"},
      {"{0:N0}", {V(999.5)}, "1,000"},
      {"{0:N}", {V(1234.5f)}, "1,234.50"},
      {"{0:N2}", {V(INT64_MIN)}, "-9,223,372,036,854,775,808.00"},
      {"{0:F1}", {V(2.25)}, "2.3"},
      {"{0:D2}", {V(5)}, "05"},
      {"{1:D2}:{0:D2}", {V(9), V(13)}, "13:09"},
      {"{0:D3}", {V(-7)}, "-007"},
      {"{0:P0}", {V(0.5)}, "50 %"},
      {"{0:P1}", {V(-0.1234)}, "-12.3 %"},
      {"{0:P0}", {V(1)}, "100 %"},
      {"{0:X}", {V(255)}, "FF"},
      {"{0:x8}", {V(-1)}, "ffffffff"},
      {"{0}", {V(0.1f)}, "0.1"},
      {"{0}", {V(12345678.0f)}, "1.234568E+07"},
      {"{0}", {V(0.1)}, "0.1"},
      {"{0}", {V(true)}, "True"},
      {"{0:N2}", {V(std::numeric_limits<double>::quiet_NaN())}, "NaN"},
      {"{0:0.00}", {V(-std::numeric_limits<double>::infinity())}, "-Infinity"},
      {"{0:N2}", {V("text ignores the format")}, "text ignores the format"},
      {"[{0}]", {V(nullptr)}, "[]"},
      {"{0:G3}", {V(3.14159)}, "3.14"},
  };
  for (const auto& c : cases) {
    // All rows share this assertion, so the format in the message is what identifies the failing
    // one.
    EXPECT_EQ(CompositeFormat::FormatArgs(c.format, c.args), c.text) << c.format;
  }
}

TEST(CompositeFormatTest, MalformedFormatsAreReportedNotGuessed) {
  const std::vector<V> args = {V(1), V(2.5)};
  // "{0:D2}{1:D2}" fails only at its second item, because 2.5 is no integer, so text already built
  // must be discarded too. "{1:Q}" is well formed and fails on the letter alone.
  for (const char* bad : {"{", "}", "{2}", "{x}", "{0", "{0:N2", "{0,}", "{-1}", "{0:D2}{1:D2}", "{1:Q}", "{0:{}}"}) {
    EXPECT_FALSE(CompositeFormat::TryFormat(bad, args).has_value()) << bad;
    EXPECT_THROW(CompositeFormat::FormatArgs(bad, args), CompositeFormat::FormatError) << bad;
  }
  // Texts of the kind a printf-style library would act on are plain text here.
  EXPECT_EQ(CompositeFormat::Format("%s %n {0}", "x"), "%s %n x");
}

TEST(CompositeFormatTest, LenientFillKeepsItemsItCannotFill) {
  const std::vector<V> args = {V("a"), V("b")};
  // A doubled brace still collapses to one in lenient mode, while the lone closing brace is kept.
  EXPECT_EQ(CompositeFormat::FormatLenient("{0}-{1}-{2}-{x}-}-{{", args), "a-b-{2}-{x}-}-{");
  EXPECT_EQ(CompositeFormat::FormatLenient("{0:N0}", {std::vector<V>{V(1000)}}), "1,000");
}

}  // namespace
