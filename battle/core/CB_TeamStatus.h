#pragma once
// The battle's record of one side: its team record, how diverse its units' classes are, and the
// ids of its units in the order they joined.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/CB_TeamData.h"

class CB_TeamStatus {
 public:
  std::shared_ptr<CB_TeamData> teamData;
  int32_t m_teamDiversity = 0;
  std::vector<int32_t> m_units;
};
