/*
 * Counts the player's units, or their distinct UnitIds when Unique is set, up to the goal.
 */
#include "lobby/events/missions/CMission_UnitCount.h"

#include <algorithm>
#include <unordered_set>

#include "player/CPlayerInfo.h"

void CMission_UnitCount::SetUp(CSON& definition) {
  CMissionGeneral::SetUp(definition);
  ReadMissionData(definition, MissionData);
  _TotalProgress = MissionData.Count;
}

int32_t CMission_UnitCount::RawProgress() {
  const auto units = CPlayerInfo::CurrentUnitInventory().GetAllUnit(true);
  size_t count = units.size();
  if (MissionData.Unique) {
    std::unordered_set<std::string> ids;
    for (const auto& unit : units)
      if (unit) ids.insert(unit->UnitId);
    count = ids.size();
  }
  // A negative goal is raised to 0 first, since cast to size_t it would become a huge cap.
  return static_cast<int32_t>(std::min<size_t>(count, static_cast<size_t>(std::max(TotalProgress(), 0))));
}
