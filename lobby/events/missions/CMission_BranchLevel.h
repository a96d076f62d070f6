#pragma once
// Branch levels against a goal level: one branch reaching it, or with IndividualCount above 1 that
// many branches reaching it. A level-up whose time has passed counts.
#include "lobby/events/CMissionGeneral.h"

class CMission_BranchLevel : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "BranchLevel";
  struct CData {
    int32_t Level = 0;
    int32_t IndividualCount = 1;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CData, Level), CLIENT_FIELD(CData, IndividualCount)}; }
  };
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
