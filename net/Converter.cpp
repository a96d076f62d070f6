/*
 * Turns JSON values and date-time texts into C++ values and back, without keeping any state.
 * ParseDateTime walks its text from left to right with one index: date, time, fraction, offset,
 * end. Text it cannot read gives nothing, while a JSON value of the wrong kind makes the ReadJson
 * functions throw.
 */
#include "net/Converter.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"

std::string Converter::SerializeObject(const nlohmann::json& value) { return value.dump(); }

std::optional<Converter::Instant> Converter::ParseDateTime(std::string_view text) {
  using namespace std::chrono;
  std::string s(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
  // The %n count demands full-width fields: "2026-1-2" scans three numbers but uses only 8
  // characters, so it is refused.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) return std::nullopt;
  size_t at = 10;
  if (at < s.size() && (s[at] == 'T' || s[at] == ' ')) {
    int n = 0;
    if (std::sscanf(s.c_str() + at + 1, "%2d:%2d:%2d%n", &h, &mi, &sec, &n) != 3 || n != 8) return std::nullopt;
    at += 9;
  }
  int64_t millis = 0;
  if (at < s.size() && s[at] == '.') {
    ++at;
    int digits = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      // Digits past the third are dropped and shorter fractions are padded below: ".1239" gives
      // 123, ".25" gives 25 and then 250.
      if (digits < 3) millis = millis * 10 + (s[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 3; ++i) millis *= 10;
  }
  minutes offset{0};
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    ++at;
  } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    int oh = 0, om = 0, n = 0;
    if (std::sscanf(s.c_str() + at + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5) return std::nullopt;
    offset = minutes(oh * 60 + om) * (s[at] == '-' ? -1 : 1);
    at += 6;
  }
  if (at != s.size()) return std::nullopt;
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // The scan lets 30 February through; ok() stops it before sys_days could turn it into some other
  // day.
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  // The offset is how far local time runs ahead of UTC, so it is subtracted: 12:00 at +08:00 is
  // 04:00 UTC.
  return Instant(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(sec) + milliseconds(millis) - offset;
}

std::optional<Converter::Instant> JavascriptTimestampDateTimeOffsetConverter::ReadJson(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_number_integer()) throw Converter::ReadError("A timestamp is not an integer number of milliseconds.");
  return Instant(std::chrono::milliseconds(value.get<int64_t>()));
}

nlohmann::json JavascriptTimestampDateTimeOffsetConverter::WriteJson(const std::optional<Instant>& value) {
  if (!value) return nullptr;
  return value->time_since_epoch().count();
}

std::shared_ptr<CSON> JSONCSONConverter::ReadJson(const nlohmann::json& value) {
  if (value.is_null()) return nullptr;
  if (!value.is_object()) throw CSON::ParseError("A CSON member is not a JSON object.");
  return CSON::FromJSON(value);
}

nlohmann::json JSONCSONConverter::WriteJson(const std::shared_ptr<CSON>& value) {
  return value ? CSON::ToJsonString(*value) : std::string("null");
}
