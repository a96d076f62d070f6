/*
 * Overlays the windows stored in battle_pass_window on the sample season's passes, row by row, and
 * answers lookups by id from that same merged list.
 */
#include "server/game/BattlePassCalendar.h"

#include "server/GameHandlers.h"

SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS battle_pass_window (id TEXT PRIMARY KEY, time_start INTEGER, time_end INTEGER, "
    "grace_time_end INTEGER)");

namespace server {

std::vector<SampleEvents::Pass> BattlePassCalendar::Passes(GameDatabase::Transaction& t, int64_t nowMs) {
  std::vector<SampleEvents::Pass> passes = SampleEvents::BattlePasses(nowMs);
  for (auto& p : passes) {
    auto s = t.Prepare("SELECT time_start, time_end, grace_time_end FROM battle_pass_window WHERE id = ?");
    s.Bind(1, p.battlePassId);
    // A pass without a row keeps its default window; a stored row replaces all three times
    // together, and never adds a pass the sample season lacks.
    if (!s.Step()) continue;
    p.timeStartMs = s.Int(0);
    p.timeEndMs = s.Int(1);
    p.graceTimeEndMs = s.Int(2);
  }
  return passes;
}

std::optional<SampleEvents::Pass> BattlePassCalendar::Find(GameDatabase::Transaction& t, const std::string& battlePassId,
                                                          int64_t nowMs) {
  for (auto& p : Passes(t, nowMs))
    if (p.battlePassId == battlePassId) return p;
  return std::nullopt;
}

}  // namespace server
