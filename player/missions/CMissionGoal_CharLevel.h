#pragma once
// The goal of a "CharLevel" mission: unit levels of one kind (unit, skill, first passive or
// break) over units of a class and rarity, counted as one unit reaching the goal level, that many
// units reaching it, or the levels' sum.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "player/missions/CMissionGoal.h"

class CMissionGoal_CharLevel {
 public:
  static constexpr const char* TYPE = "CharLevel";
  enum class ECountingType : int32_t { INDIVIDUAL = 0, TOTAL = 1 };
  enum class ELevelType : int32_t { UNIT = 0, SKILL = 1, PASSIVE = 2, BREAK = 3 };
  static constexpr int32_t ANY_RARITY = -1;
  struct CData {
    ECountingType CountingType = ECountingType::INDIVIDUAL;
    ELevelType LevelType = ELevelType::UNIT;
    int32_t Level = 0;
    int32_t IndividualCount = 1;
    std::string Filter_Class = "Any";
    int32_t Filter_Rarity = ANY_RARITY;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CData, CountingType), CLIENT_FIELD(CData, LevelType),
                        CLIENT_FIELD(CData, Level),        CLIENT_FIELD(CData, IndividualCount),
                        CLIENT_FIELD(CData, Filter_Class), CLIENT_FIELD(CData, Filter_Rarity)};
    }
  };

  // The progress over the levels of the units the filters keep, capped at total (0 for a
  // counting type of no meaning).
  static int32_t CountLevels(const CData& data, const std::vector<int32_t>& levels, int32_t total) {
    switch (data.CountingType) {
      case ECountingType::INDIVIDUAL:
        return CMissionGoal::IndividualProgress(levels, data.Level, data.IndividualCount, total);
      case ECountingType::TOTAL: {
        int64_t sum = 0;
        for (int32_t l : levels) sum += l;
        return static_cast<int32_t>(std::min<int64_t>(sum, total));
      }
      default:
        return 0;
    }
  }
};
CLIENT_ENUM(CMissionGoal_CharLevel::ECountingType, INDIVIDUAL, TOTAL);
CLIENT_ENUM(CMissionGoal_CharLevel::ELevelType, UNIT, SKILL, PASSIVE, BREAK);
