/*
 * Turns millisecond counts into local date-times and durations. The text overloads parse first and
 * fall back to the current time or to zero; a parsed date goes on to the numeric overload, so its
 * range check covers text too. A local time is the UTC count plus the zone's offset at that same
 * instant.
 */
#include "core/crypto/CTime.h"

#include <unicode/timezone.h>

#include "core/text/NumberText.h"

#include <charconv>
#include <memory>
#include <stdexcept>

namespace {

// 0001-01-01 00:00 and 9999-12-31 23:59:59.999 UTC in Unix milliseconds.
constexpr int64_t kMinMs = -62135596800000LL;
constexpr int64_t kMaxMs = 253402300799999LL;
// The largest duration the runtime holds: 2^63 - 1 ticks of 100 ns.
constexpr int64_t kMaxSpanMs = 922337203685477LL;

}  // namespace

std::chrono::milliseconds CTime::LocalOffsetAt(int64_t unixMilliseconds) {
  // createDefault hands over a new zone object, which the caller must free.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false marks the time as UTC rather than local. Standard and daylight offsets come back
  // separately in milliseconds, for example 3600000 + 3600000 in a Central European summer.
  zone->getOffset(static_cast<UDate>(unixMilliseconds), false, raw, dst, status);
  if (U_FAILURE(status)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<int64_t>(raw) + dst);
}

CTime::LocalDateTime CTime::DateTimeParseFromJsTime(int64_t milliseconds) {
  if (milliseconds < kMinMs || milliseconds > kMaxMs)
    throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
  return LocalDateTime(std::chrono::milliseconds(milliseconds) + LocalOffsetAt(milliseconds));
}

CTime::LocalDateTime CTime::DateTimeParseFromJsTime(std::string_view text) {
  if (auto ms = numbertext::ParseInt64(text)) return DateTimeParseFromJsTime(*ms);
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  int64_t nowMs = now.time_since_epoch().count();
  return LocalDateTime(std::chrono::milliseconds(nowMs) + LocalOffsetAt(nowMs));
}

CTime::TimeSpan CTime::TimeSpanParseFromJsTime(int64_t milliseconds) {
  if (milliseconds > kMaxSpanMs || milliseconds < -kMaxSpanMs) throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(milliseconds);
}

CTime::TimeSpan CTime::TimeSpanParseFromJsTime(std::string_view text) {
  // "5000000000" does not fit 32 bits and gives zero, though the numeric overload accepts that
  // value.
  if (auto ms = numbertext::ParseInt32(text)) return TimeSpan(*ms);
  return TimeSpan(0);
}
