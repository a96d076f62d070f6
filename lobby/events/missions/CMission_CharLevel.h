#pragma once
// Unit levels of one kind (unit, skill, first passive or break) over the player's valid units of
// a class and rarity: one unit reaching the goal level, that many units reaching it, or the levels'
// sum.
#include "lobby/events/CMissionGeneral.h"

class CMission_CharLevel : public CMissionGeneral {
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
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
CLIENT_ENUM(CMission_CharLevel::ECountingType, INDIVIDUAL, TOTAL);
CLIENT_ENUM(CMission_CharLevel::ELevelType, UNIT, SKILL, PASSIVE, BREAK);
