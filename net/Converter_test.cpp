/*
 * Checks the timestamp and CSON conversions in both directions and runs a table of date-time texts
 * through ParseDateTime, refusals included.
 */
#include "net/Converter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"

namespace {

using namespace std::chrono;

TEST(Converter, TimestampsAreMillisecondsSinceTheEpoch) {
  using C = JavascriptTimestampDateTimeOffsetConverter;
  auto zero = C::ReadJson(nlohmann::json(0));
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, Converter::Instant(sys_days(1970y / January / 1d)));
  EXPECT_EQ(C::WriteJson(zero), nlohmann::json(0));
  EXPECT_FALSE(C::ReadJson(nlohmann::json(nullptr)));
  EXPECT_TRUE(C::WriteJson(std::nullopt).is_null());
  // This is 2027-01-01 00:00 UTC plus 123 ms: too large for 32 bits, and changed by any rounding
  // to seconds.
  auto later = C::ReadJson(nlohmann::json(1798761600123LL));
  EXPECT_EQ(C::WriteJson(later), nlohmann::json(1798761600123LL));
  // The digits would make a valid number, but the JSON kind is a string, which is refused rather
  // than converted.
  EXPECT_THROW(C::ReadJson(nlohmann::json("0")), Converter::ReadError);
}

TEST(Converter, CsonMembersKeepTheirTypes) {
  auto cson = JSONCSONConverter::ReadJson(nlohmann::json::parse(R"({"n":3,"f":1.5,"s":"x","a":[1,2],"o":{"b":true}})"));
  ASSERT_TRUE(cson);
  EXPECT_EQ(cson->GetInt("n"), 3);
  EXPECT_EQ(cson->GetString("s"), "x");
  // The written value is a JSON string holding the object's text, not a nested object.
  EXPECT_EQ(JSONCSONConverter::WriteJson(cson), nlohmann::json(cson->ToJsonString()));
  EXPECT_FALSE(JSONCSONConverter::ReadJson(nlohmann::json(nullptr)));
  // Here a missing object is a four-letter text, unlike the JSON null written for an absent
  // timestamp.
  EXPECT_EQ(JSONCSONConverter::WriteJson(nullptr), nlohmann::json("null"));
}

TEST(Converter, DateTimesWithoutAnOffsetAreUtc) {
  struct Case {
    const char* text;
    std::optional<Converter::Instant> expected;
  };
  const auto base = Converter::Instant(sys_days(2026y / December / 27d));
  // The first four rows name one instant: +08:00 takes eight hours off 12:00, and -04:00 adds four
  // to 00:00. "2026-12-27T04:00" is refused because a time needs its seconds.
  std::vector<Case> cases = {
      {"2026-12-27T04:00:00", base + hours(4)},
      {"2026-12-27T04:00:00Z", base + hours(4)},
      {"2026-12-27T12:00:00+08:00", base + hours(4)},
      {"2026-12-27T00:00:00-04:00", base + hours(4)},
      {"2026-12-27T04:00:00.25", base + hours(4) + milliseconds(250)},
      {"2026-12-27", base},
      {"2026-02-30T00:00:00", std::nullopt},
      {"27/12/2026", std::nullopt},
      {"2026-12-27T04:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Converter::ParseDateTime(c.text), c.expected) << c.text;
  // A text that looks like a date stays a text when serialised.
  EXPECT_EQ(Converter::SerializeObject(nlohmann::json{{"when", "2026-12-27T04:00:00"}}),
            "{\"when\":\"2026-12-27T04:00:00\"}");
}

}  // namespace
