#pragma once
// A battle team: its side and its units in place order.
#include <vector>

#include "battle/core/CB_TeamUnitData.h"
#include "battle/core/EB_Team.h"

struct CB_TeamData {
  EB_Team m_teamName = EB_Team::NotSet;
  std::vector<CB_TeamUnitData> m_unit;
};
