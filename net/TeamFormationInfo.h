#pragma once
// A team as the server keeps it and as the team formation requests send it: its number, name
// and places, each place a unit with its weapons and its offset on the grid. The team save file
// holds the same records (CSaveManager::TeamFormation_SaveFile names them as its own).
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"

struct UnitFormationInfo {
  std::string UnitInvId;
  std::vector<std::string> WeaponInvIds;
  int32_t PosOffsetX = 0;
  int32_t PosOffsetY = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UnitFormationInfo, UnitInvId), CLIENT_FIELD(UnitFormationInfo, WeaponInvIds),
                             CLIENT_FIELD(UnitFormationInfo, PosOffsetX), CLIENT_FIELD(UnitFormationInfo, PosOffsetY)};
  }
};

struct TeamFormationInfo {
  int32_t TeamIndex = 0;
  std::string TeamName;
  std::vector<UnitFormationInfo> Units;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TeamFormationInfo, TeamIndex), CLIENT_FIELD(TeamFormationInfo, TeamName),
                             CLIENT_FIELD(TeamFormationInfo, Units)};
  }
};
