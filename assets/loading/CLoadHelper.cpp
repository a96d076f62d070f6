/*
 * Turns seconds into duration text by rounding to ticks of 100 nanoseconds and splitting those
 * with integer arithmetic.
 */
#include "assets/loading/CLoadHelper.h"

#include <cmath>
#include <cstdio>

std::string CLoadHelperDuration(double seconds) {
  const bool negative = seconds < 0;
  // Rounding comes before the split so that a carry reaches the larger parts: 59.99999999 becomes
  // 600000000 ticks and prints as 00:01:00.
  auto ticks = static_cast<int64_t>(std::llround(std::fabs(seconds) * 1e7));
  const int64_t fraction = ticks % 10000000;
  int64_t whole = ticks / 10000000;
  const int64_t s = whole % 60;
  whole /= 60;
  const int64_t m = whole % 60;
  whole /= 60;
  const int64_t h = whole % 24;
  const int64_t d = whole / 24;
  char buffer[64];
  int n = 0;
  if (d > 0)
    n = std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(d),
                      static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s));
  else
    n = std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(h),
                      static_cast<long long>(m), static_cast<long long>(s));
  std::string out(buffer, static_cast<size_t>(n));
  // Seven padded digits keep leading zeros: 0.05 s leaves 500000 ticks, written as .0500000.
  if (fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(fraction));
    out += buffer;
  }
  return out;
}
