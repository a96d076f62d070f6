// The lottery replies as the client reads them: pool intervals and parameters, the per-pool
// times that must be numbers, and a history that may be missing.
#include "net/CGameServer_Gacha.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/cson/CSON.h"

namespace {

using Gacha = CGameServer::CGacha;
using namespace std::chrono;

// Sends the present moment through the same conversion as the pool times, so the two can be
// subtracted without regard to the zone.
CTime::LocalDateTime LocalNow() {
  const auto now = floor<milliseconds>(system_clock::now());
  return CTime::DateTimeParseFromJsTime(now.time_since_epoch().count());
}

// The three pools differ in their start: "0", a word, and a real time. Their end is the same, so a
// difference in the interval comes from the start alone.
TEST(GachaReplies, PoolIntervalsFollowTheirTextsAndAMissingParamIsAnEmptyObject) {
  auto reply = Gacha::CAPI_GachaInfo::ReadReply(R"({"gachaList":[
      {"poolId":"a","timeStart":"0","timeEnd":"1798761600000","param":{"ordering":4,"billboard":"bb"}},
      {"poolId":"b","timeStart":"soon","timeEnd":"1798761600000","price":[{"count":10,"price":[]}]},
      {"poolId":"c","timeStart":"1798675200000","timeEnd":"1798761600000","pool":[{"rate":5,"pool":[{"rate":1,"itemId":"x"}]}]}]})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->maxDailyGacha, 35);  // absent: the default
  ASSERT_EQ(reply->gachaList.size(), 3u);

  const GachaData& open = reply->gachaList[0];
  // A start of "0" lifts the limit on both sides: the end is reported as max() although timeEnd
  // holds a real time.
  EXPECT_FALSE(open.hasTimeLimit());
  EXPECT_EQ(open.GetTimeStart(), GachaData::LocalDateTime::min());
  EXPECT_EQ(open.GetTimeEnd(), GachaData::LocalDateTime::max());
  EXPECT_EQ(open.param->GetInt("ordering", 0), 4);
  EXPECT_EQ(open.param->GetString("billboard", ""), "bb");
  EXPECT_EQ(open.GetCacheId(), "a");

  // A start that is no number opens the pool at the moment the reply was read.
  const GachaData& soon = reply->gachaList[1];
  EXPECT_TRUE(soon.hasTimeLimit());
  // The clock is read once inside ReadReply and again here, so the two moments are close but not
  // equal; five seconds leave room for a slow run.
  EXPECT_LE(abs(soon.GetTimeStart() - LocalNow()), seconds(5));
  // The unreadable start leaves the end of the same pool untouched.
  EXPECT_EQ(soon.GetTimeEnd(), CTime::DateTimeParseFromJsTime(int64_t{1798761600000}));
  // Checked with ASSERT because the next line follows the pointer.
  ASSERT_TRUE(soon.param);
  EXPECT_EQ(soon.param->Count(), 0);
  ASSERT_EQ(soon.price.size(), 1u);
  EXPECT_EQ(soon.price[0].count, 10);
  // An empty inner list does not drop the price entry around it: its count of 10 is still read.
  EXPECT_TRUE(soon.price[0].price.empty());

  const GachaData& timed = reply->gachaList[2];
  EXPECT_EQ(timed.GetTimeStart(), CTime::DateTimeParseFromJsTime(int64_t{1798675200000}));
  ASSERT_EQ(timed.pool.size(), 1u);
  EXPECT_EQ(timed.pool[0].pool.at(0).itemId, "x");
  EXPECT_TRUE(timed.price.empty());

  // "null" is valid JSON but no object. The call also covers a refusal without an error string to
  // fill.
  EXPECT_FALSE(Gacha::CAPI_GachaInfo::ReadReply("null"));
}

TEST(GachaReplies, APoolTimeBeyondTheCalendarRefusesTheWholeList) {
  struct Case {
    const char* start;
    const char* end;
  };
  // The cases are a start too late, an end too late and a start too early. All of these numbers
  // fit in 64 bits, so it is the calendar that refuses them and not the number parser.
  for (const Case& c : {Case{"99999999999999999", "1798761600000"}, Case{"1798675200000", "99999999999999999"},
                        Case{"-99999999999999999", "1798761600000"}}) {
    // A good pool comes first, which shows that pools already read are not handed back when a
    // later one fails.
    const std::string text = std::string(R"({"gachaList":[{"poolId":"ok","timeStart":"0","timeEnd":"0"},)") +
                             R"({"poolId":"far","timeStart":")" + c.start + R"(","timeEnd":")" + c.end + R"("}]})";
    std::string error;
    std::optional<Gacha::CAPI_GachaInfo::APIRespond> reply;
    // The exception of the time conversion must be caught inside ReadReply. The result is declared
    // outside the macro so that the next check can use it.
    EXPECT_NO_THROW(reply = Gacha::CAPI_GachaInfo::ReadReply(text, &error)) << c.start << " " << c.end;
    EXPECT_FALSE(reply) << c.start << " " << c.end;
    // The reason has to name the pool at fault.
    EXPECT_NE(error.find("far"), std::string::npos) << error;
  }
}

TEST(GachaReplies, PoolTimesMustBeNumbers) {
  // The zone is static state of CGameServer, shared with whatever runs later in this process; 540
  // minutes are the nine hours expected below.
  CGameServer::SetServerTimeZone("Asia/Tokyo", minutes(540));
  Gacha::CAPI_GachaUserInfo request;
  // ReadReply returns the error text, so false means that the read succeeded.
  EXPECT_FALSE(request.ReadReply("{}"));
  EXPECT_TRUE(request.gachaUserInfo.empty());

  EXPECT_FALSE(request.ReadReply(R"({"gpUnit":1798761600000})"));
  ASSERT_EQ(request.gachaUserInfo.count("gpUnit"), 1u);
  const auto& at = request.gachaUserInfo.at("gpUnit");
  EXPECT_EQ(at.UtcDateTime.time_since_epoch().count(), 1798761600000);
  EXPECT_EQ(at.Offset, hours(9));
  // Nine hours are 32400000 ms, so the local reading is 1798794000000 while UtcDateTime stays at
  // 1798761600000.
  EXPECT_EQ(at.DateTime().time_since_epoch(), milliseconds(1798761600000) + hours(9));

  // A quoted number, a fraction, an array and text that is no JSON: the first two fail at the
  // member, the others at the object test.
  for (const char* bad : {R"({"gpUnit":"1798761600000"})", R"({"gpUnit":1.5})", "[1]", "not json"}) {
    EXPECT_TRUE(request.ReadReply(bad)) << bad;
  }
  // What was read before a bad member stays.
  EXPECT_TRUE(request.ReadReply(R"({"a":1,"b":null,"c":3})"));
  EXPECT_EQ(request.gachaUserInfo.count("a"), 1u);
  EXPECT_EQ(request.gachaUserInfo.count("c"), 0u);
  // Puts the offset back to zero so that the nine hours do not reach later tests.
  CGameServer::SetServerTimeZone("", minutes(0));
}

TEST(GachaReplies, HistoryRecordsBecomeAccountsAndLocalTimes) {
  // A missing list is an empty history, not a failure.
  auto empty = Gacha::CAPI_GachaHistory::ReadReply("{}");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->GachaHistory.empty());

  auto reply = Gacha::CAPI_GachaHistory::ReadReply(
      R"({"gachaHistory":[{"unitId":"_Unit_Aria","time":1798761600000,"user":{"id":"42","name":"Mira"}},{"unitId":"_Unit_Dara"}]})");
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->GachaHistory.size(), 2u);
  EXPECT_EQ(reply->GachaHistory[0].UnitId, "_Unit_Aria");
  EXPECT_EQ(reply->GachaHistory[0].Time, CTime::DateTimeParseFromJsTime(int64_t{1798761600000}));
  ASSERT_TRUE(reply->GachaHistory[0].User);
  EXPECT_EQ(reply->GachaHistory[0].User->PlayerId, "42");
  EXPECT_EQ(reply->GachaHistory[0].User->PlayerName(), "Mira");
  // The second entry has neither user nor time, yet its User exists, with an empty id.
  EXPECT_EQ(reply->GachaHistory[1].User->PlayerId, "");

  // A time outside the calendar does not take the history down.
  auto far = Gacha::CAPI_GachaHistory::ReadReply(R"({"gachaHistory":[{"unitId":"u","time":9223372036854775807}]})");
  ASSERT_TRUE(far);
  EXPECT_EQ(far->GachaHistory.at(0).Time, CTime::MinValue);
}

}  // namespace
