#pragma once
// The forge level against a goal level.
#include "lobby/events/CMissionGeneral.h"

class CMission_ForgeLevel : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "ForgeLevel";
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
