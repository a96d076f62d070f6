#pragma once
// The goal of a "StageStarCount" mission: stars earned on a list of stages, one for each star
// flag ("<stage>_Star3", "_Star2", "_Star1") the player holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"

class CMissionGoal_StageStarCount {
 public:
  static constexpr const char* TYPE = "StageStarCount";
  struct CMissionData {
    std::vector<std::string> StageIds;
    int32_t Count = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CMissionData, StageIds), CLIENT_FIELD(CMissionData, Count)}; }
  };
};
