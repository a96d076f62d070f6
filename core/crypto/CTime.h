#pragma once
// JavaScript-style millisecond numbers (as server records carry them) to dates and durations.
#include <chrono>
#include <cstdint>
#include <string_view>

class CTime {
 public:
  // A date-time on the device's local clock, to the millisecond.
  using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;
  using TimeSpan = std::chrono::milliseconds;
  // The smallest date-time: 0001-01-01 00:00.
  static constexpr LocalDateTime MinValue =
      LocalDateTime(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(-62135596800LL)));

  // The instant milliseconds after 1970-01-01 00:00 UTC, in the device's time zone. Raises
  // std::out_of_range outside the years 1 to 9999.
  static LocalDateTime DateTimeParseFromJsTime(int64_t milliseconds);
  // Text that is not a 64-bit integer gives the current local date-time.
  static LocalDateTime DateTimeParseFromJsTime(std::string_view text);
  // Raises std::overflow_error beyond the largest duration (about 29,227 years).
  static TimeSpan TimeSpanParseFromJsTime(int64_t milliseconds);
  // Text that is not a 32-bit integer gives a zero duration.
  static TimeSpan TimeSpanParseFromJsTime(std::string_view text);

  // The device zone's offset from UTC at the instant (ICU's default zone, from TZ or the system).
  static std::chrono::milliseconds LocalOffsetAt(int64_t unixMilliseconds);
};
