#pragma once
// A battle team: the side it plays for and its units in formation order. Part of the saved
// battle: the member numbers are its stored layout. It stands with the player's state, whose
// team formation makes it, below the battle that plays it.
#include <vector>

#include "player/CB_TeamUnitData.h"
#include "player/EB_Team.h"
#include "engine/base/RecordFields.h"

struct CB_TeamData {
  EB_Team m_teamName = EB_Team::NotSet;
  std::vector<CB_TeamUnitData> m_unit;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_TeamData, m_teamName).Number(1), CLIENT_FIELD(CB_TeamData, m_unit).Number(2)};
  }
};
