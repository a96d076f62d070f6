/*
 * Checks the conversions from numbers and from text. Expected local times are built with
 * LocalOffsetAt itself, so the tests pass in whatever zone the machine uses but do not verify the
 * offset.
 */
#include "core/crypto/CTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace std::chrono;

int64_t LocalMs(const CTime::LocalDateTime& t) { return t.time_since_epoch().count(); }

TEST(CTimeTest, DateTimeFromMillisecondsInTheLocalZone) {
  struct Case {
    int64_t ms;
  };
  // The negative value is one day before 1970, and the last is the largest accepted instant.
  for (int64_t ms : {int64_t{0}, int64_t{1700000000123}, int64_t{-86400000}, int64_t{253402300799999}}) {
    auto t = CTime::DateTimeParseFromJsTime(ms);
    EXPECT_EQ(LocalMs(t), ms + CTime::LocalOffsetAt(ms).count()) << ms;
  }
  EXPECT_EQ(CTime::DateTimeParseFromJsTime("0"), CTime::DateTimeParseFromJsTime(int64_t{0}));
  EXPECT_EQ(CTime::DateTimeParseFromJsTime(" 1700000000123 "), CTime::DateTimeParseFromJsTime(int64_t{1700000000123}));
  // Not an integer: the current local time.
  auto now = time_point_cast<milliseconds>(system_clock::now()).time_since_epoch().count();
  for (const char* text : {"abc", "", "12.5", "99999999999999999999"}) {
    int64_t got = LocalMs(CTime::DateTimeParseFromJsTime(text)) - CTime::LocalOffsetAt(now).count();
    // A minute of slack covers the time that passes between the two clock readings.
    EXPECT_LT(std::llabs(got - now), 60000) << text;
  }
  // One millisecond past either end of the range must throw.
  EXPECT_THROW(CTime::DateTimeParseFromJsTime(int64_t{253402300800000}), std::out_of_range);
  EXPECT_THROW(CTime::DateTimeParseFromJsTime(int64_t{-62135596800001}), std::out_of_range);
  // This text does parse as a 64-bit integer, so it reaches the range check instead of falling
  // back to the current time.
  EXPECT_THROW(CTime::DateTimeParseFromJsTime("-99999999999999999"), std::out_of_range);
}

TEST(CTimeTest, DurationsFromMilliseconds) {
  EXPECT_EQ(CTime::TimeSpanParseFromJsTime("3600000"), hours(1));
  EXPECT_EQ(CTime::TimeSpanParseFromJsTime("-5"), milliseconds(-5));
  EXPECT_EQ(CTime::TimeSpanParseFromJsTime("5000000000"), milliseconds(0));  // beyond 32 bits
  EXPECT_EQ(CTime::TimeSpanParseFromJsTime("x"), milliseconds(0));
  auto big = CTime::TimeSpanParseFromJsTime(int64_t{5000000000});
  EXPECT_EQ(big, milliseconds(5000000000));
  // 5000000000 ms divided by 86400000 ms a day is about 57.87 days.
  EXPECT_NEAR((duration<double, std::ratio<86400>>(big).count()), 57.87, 0.01);
  EXPECT_THROW(CTime::TimeSpanParseFromJsTime(INT64_MAX), std::overflow_error);
}

}  // namespace
