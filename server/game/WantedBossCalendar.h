#pragma once
// When the local server's wanted-boss events run. Each event's window is kept in the game
// database once an operator sets it ("wanted_boss_event"); an event without a stored window runs
// on the server's default calendar: the running one from two game days ago for a week, the
// previous one the week before.
#include <cstdint>
#include <optional>

#include "server/GameDatabase.h"

namespace server {

struct WantedBossWindow {
  int64_t startMs = 0, endMs = 0;
  bool RunsAt(int64_t nowMs) const { return startMs <= nowMs && nowMs < endMs; }
};

class WantedBossCalendar {
 public:
  // The window of a known event; none for an unknown id.
  static std::optional<WantedBossWindow> Window(GameDatabase::Transaction& t, int64_t bossId, int64_t nowMs);
  // The event whose stage is fought at that moment, if one runs.
  static std::optional<int64_t> RunningBoss(GameDatabase::Transaction& t, int64_t nowMs);
  static constexpr int64_t kPreviousBoss = 1;
};

}  // namespace server
