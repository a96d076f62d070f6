/*
 * Gives each of the two known events its time window, from the stored row if there is one and
 * otherwise from a default that is computed from the current time.
 */
#include "server/game/WantedBossCalendar.h"

#include "server/GameHandlers.h"
#include "server/game/StageDesign.h"

SERVER_GAME_TABLES("CREATE TABLE IF NOT EXISTS wanted_boss_event (id INTEGER PRIMARY KEY, time_start INTEGER, time_end INTEGER)");

namespace server {
namespace {
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
}  // namespace

std::optional<WantedBossWindow> WantedBossCalendar::Window(GameDatabase::Transaction& t, int64_t bossId, int64_t nowMs) {
  if (bossId != StageDesign::kRunningWantedBoss && bossId != kPreviousBoss) return std::nullopt;
  auto s = t.Prepare("SELECT time_start, time_end FROM wanted_boss_event WHERE id = ?");
  s.Bind(1, bossId);
  if (s.Step()) return WantedBossWindow{s.Int(0), s.Int(1)};
  // Midnight UTC two days back. At day 10, 05:00, the running event spans days 8 to 15 and the
  // previous one days 1 to 8. This moves with the clock, so the running event reaches its end only
  // through a stored window.
  const int64_t start = nowMs - nowMs % kDayMs - 2 * kDayMs;
  if (bossId == kPreviousBoss) return WantedBossWindow{start - 7 * kDayMs, start};
  return WantedBossWindow{start, start + 7 * kDayMs};
}

std::optional<int64_t> WantedBossCalendar::RunningBoss(GameDatabase::Transaction& t, int64_t nowMs) {
  // Only the newer event is fought on the stage; the older one is over whatever its window says.
  auto window = Window(t, StageDesign::kRunningWantedBoss, nowMs);
  if (window && window->RunsAt(nowMs)) return StageDesign::kRunningWantedBoss;
  return std::nullopt;
}

}  // namespace server
