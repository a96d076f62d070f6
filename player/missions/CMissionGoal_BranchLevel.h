#pragma once
// The goal of a "BranchLevel" mission: branch levels against a goal level, one branch reaching
// it, or with IndividualCount above 1 that many branches reaching it.
#include <cstdint>

#include "engine/base/RecordFields.h"

class CMissionGoal_BranchLevel {
 public:
  static constexpr const char* TYPE = "BranchLevel";
  struct CData {
    int32_t Level = 0;
    int32_t IndividualCount = 1;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CData, Level), CLIENT_FIELD(CData, IndividualCount)}; }
  };
};
