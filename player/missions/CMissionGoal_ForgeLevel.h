#pragma once
// The goal of a "ForgeLevel" mission: the forge level against a goal level.
#include <cstdint>

#include "engine/base/RecordFields.h"

class CMissionGoal_ForgeLevel {
 public:
  static constexpr const char* TYPE = "ForgeLevel";
  struct CData {
    int32_t Level = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CData, Level)}; }
  };
};
