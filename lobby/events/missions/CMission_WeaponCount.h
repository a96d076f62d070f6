#pragma once
// The number of distinct weapons (by action) among the player's valid weapons. Unique is read
// but the count is of distinct weapons either way.
#include "lobby/events/CMissionGeneral.h"

class CMission_WeaponCount : public CMissionGeneral {
 public:
  static constexpr const char* TYPE = "WeaponCount";
  struct CData {
    bool Unique = false;
    int32_t Count = 0;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CData, Unique), CLIENT_FIELD(CData, Count)}; }
  };
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
