#include "net/CGameServer.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"

namespace {

using namespace std::chrono;
using Instant = CGameServer::Instant;

// The instant of a wall-clock time at a zone offset of the given hours.
Instant At(year_month_day day, int hour, int minute, int offsetHours) {
  return Instant(sys_days(day)) + hours(hour) + minutes(minute) - hours(offsetHours);
}

class ServerClock : public engine::testing::EngineFixture {
 protected:
  void TearDown() override {
    CGameServer::SetDeviceClock(nullptr);
    CGameServer::SetServerTimeOffset(milliseconds(0));
    CGameServer::SetServerTimeZone("", minutes(0));
    EngineFixture::TearDown();
  }
};

// 2026-12-26 is a Saturday, 12-27 a Sunday, 12-30 a Wednesday; New York leaves standard time on
// Sunday 2026-03-08 at 02:00, so that Saturday 23:00 is four hours before Sunday 04:00.
TEST_F(ServerClock, GameDayAndWeekRollOverAtFourInTheServerZone) {
  struct Zone {
    const char* id;
    int fallbackHours;
  };
  struct Case {
    const char* what;
    year_month_day day;
    int hour, minute, offset;    // the server's wall clock and its offset then
    year_month_day nextDay;      // expected next game day (04:00)
    year_month_day nextWeek;     // expected next game week (Sunday 04:00)
    int nextOffset;              // the offset at those resets
  };
  const year_month_day wed{2026y, December, 30d}, thu{2026y, December, 31d}, sat{2026y, December, 26d},
      sun{2026y, December, 27d}, sun2{2027y, January, 3d}, mon{2026y, December, 28d};
  for (Zone zone : {Zone{"Asia/Shanghai", 0}, Zone{"China Standard Time", 0}, Zone{"Nowhere/Atlantis", 9}}) {
    int off = zone.fallbackHours ? 9 : 8;
    std::vector<Case> cases = {
        {"03:59", wed, 3, 59, off, wed, sun2, off},
        {"04:00", wed, 4, 0, off, thu, sun2, off},
        {"Sunday 03:00", sun, 3, 0, off, sun, sun, off},
        {"Sunday 04:00", sun, 4, 0, off, mon, sun2, off},
        {"Saturday 23:00", sat, 23, 0, off, sun, sun, off},
    };
    CGameServer::TimeZone tz(zone.id, hours(zone.fallbackHours));
    EXPECT_EQ(tz.Resolved(), zone.fallbackHours == 0) << zone.id;
    for (const Case& c : cases) {
      Instant now = At(c.day, c.hour, c.minute, c.offset);
      EXPECT_EQ(CGameServer::NextGameDayAfter(now, tz), At(c.nextDay, 4, 0, c.nextOffset)) << zone.id << " " << c.what;
      EXPECT_EQ(CGameServer::NextGameWeekAfter(now, tz), At(c.nextWeek, 4, 0, c.nextOffset))
          << zone.id << " " << c.what;
    }
  }

  CGameServer::TimeZone ny("America/New_York", hours(0));
  const year_month_day dstSat{2026y, March, 7d}, dstSun{2026y, March, 8d}, dstMon{2026y, March, 9d};
  Instant saturday = At(dstSat, 23, 0, -5);
  EXPECT_EQ(CGameServer::NextGameWeekAfter(saturday, ny), At(dstSun, 4, 0, -4));
  EXPECT_EQ(CGameServer::NextGameWeekAfter(saturday, ny) - saturday, hours(4));
  EXPECT_EQ(CGameServer::NextGameDayAfter(saturday, ny), At(dstSun, 4, 0, -4));
  EXPECT_EQ(CGameServer::NextGameDayAfter(At(dstSun, 3, 59, -4), ny), At(dstSun, 4, 0, -4));
  EXPECT_EQ(CGameServer::NextGameDayAfter(At(dstSun, 4, 0, -4), ny), At(dstMon, 4, 0, -4));
  EXPECT_EQ(CGameServer::NextGameWeekAfter(At(dstSun, 3, 0, -4), ny), At(dstSun, 4, 0, -4));
}

TEST_F(ServerClock, RepliesSetTheDifferenceAndTheZone) {
  // The device runs five minutes fast; the server's 04:00 is 04:05 on the device.
  Instant server = At({2026y, December, 30d}, 4, 0, 8);
  Instant device = server + minutes(5);
  CGameServer::SetDeviceClock([&device] { return device; });
  CGameServer::SetServerTimeZone("Asia/Shanghai", hours(9));
  CGameServer::ApplyTimeModified("{\"time\":" + std::to_string(server.time_since_epoch().count()) + "}");
  Step();
  EXPECT_EQ(CGameServer::ServerNow(), server);
  auto deviceLocal = [](Instant i) {
    return CTime::LocalDateTime(i.time_since_epoch() + CTime::LocalOffsetAt(i.time_since_epoch().count()));
  };
  EXPECT_EQ(CGameServer::ServerTime(), deviceLocal(server - seconds(1)));
  // One second behind 04:00 is still the day before the roll-over.
  EXPECT_EQ(CGameServer::ServerNextGameDay(), deviceLocal(server));

  // Within a frame every reader sees the same answers, even after the difference changed.
  CGameServer::ApplyTimeModified("{\"time\":" + std::to_string((server + hours(1)).time_since_epoch().count()) + "}");
  EXPECT_EQ(CGameServer::ServerTime(), deviceLocal(server - seconds(1)));
  Step();
  EXPECT_EQ(CGameServer::ServerTime(), deviceLocal(server + hours(1) - seconds(1)));
  EXPECT_EQ(CGameServer::ServerNextGameDay(), deviceLocal(server + days(1)));

  // A "_time" with only a zone changes the resets, not the time; one without a zone keeps it.
  auto before = CGameServer::ServerNow();
  EXPECT_TRUE(CGameServer::ApplyTimeModified("{\"timezone\":\"Nowhere/Atlantis\"}"));
  Step();
  EXPECT_EQ(CGameServer::ServerNow(), before);
  EXPECT_FALSE(CGameServer::GetServerTimeZone().Resolved());
  // 05:00 at +8 is 06:00 at the fallback +9: the next day at 04:00 +9.
  EXPECT_EQ(CGameServer::ServerNextGameDay(), deviceLocal(At({2026y, December, 31d}, 4, 0, 9)));
  EXPECT_TRUE(CGameServer::ApplyTimeModified("{\"time\":" + std::to_string(server.time_since_epoch().count()) + "}"));
  EXPECT_EQ(CGameServer::GetServerTimeZone().Id(), "Nowhere/Atlantis");

  // Members of the wrong type change nothing.
  for (const char* bad : {"[]", "{\"time\":\"soon\"}", "{\"timezone\":8}", "not json"})
    EXPECT_FALSE(CGameServer::ApplyTimeModified(bad)) << bad;
  EXPECT_EQ(CGameServer::ServerNow(), server);
}

}  // namespace
