#pragma once
// Stars earned on a list of stages: one for each star flag ("<stage>_Star3", "_Star2", "_Star1")
// the player holds.
#include "lobby/events/CMissionGeneral.h"

class CMission_StageStarCount : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "StageStarCount";
  struct CMissionData {
    std::vector<std::string> StageIds;
    int32_t Count = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CMissionData, StageIds), CLIENT_FIELD(CMissionData, Count)}; }
  };
  CMissionData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
