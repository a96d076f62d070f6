#pragma once
// When the local server's battle passes run. A pass's window (start, end of collecting, end of
// redeeming) is kept in the game database once an operator sets it ("battle_pass_window"); a pass
// without a stored window runs on the sample season's default, placed around the moment asked
// for. Every rule that depends on a pass's time reads its window from here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameDatabase.h"
#include "server/game/SampleEvents.h"

namespace server {

class BattlePassCalendar {
 public:
  // The passes with their windows at that moment.
  static std::vector<SampleEvents::Pass> Passes(GameDatabase::Transaction& t, int64_t nowMs);
  // One pass by id; none for an unknown id.
  static std::optional<SampleEvents::Pass> Find(GameDatabase::Transaction& t, const std::string& battlePassId,
                                                int64_t nowMs);
  // Whether a pass collects points and sells its boosts and paid track: from its start to its end.
  static bool Collects(const SampleEvents::Pass& pass, int64_t nowMs) {
    return pass.timeStartMs <= nowMs && nowMs < pass.timeEndMs;
  }
  // Whether its rewards may be redeemed: from its start to its grace end.
  static bool Redeems(const SampleEvents::Pass& pass, int64_t nowMs) {
    return pass.timeStartMs <= nowMs && nowMs < pass.graceTimeEndMs;
  }
};

}  // namespace server
