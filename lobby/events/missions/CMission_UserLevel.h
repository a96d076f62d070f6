#pragma once
// The account level against a goal level; the level is not capped at the goal.
#include "lobby/events/CMissionGeneral.h"

class CMission_UserLevel : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "UserLevel";
  struct CData {
    int32_t Level = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CData, Level)}; }
  };
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
