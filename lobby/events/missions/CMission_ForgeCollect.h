#pragma once
// Weapons forged in a period (all time, the day or the week), filtered by furnace level, unit
// class and least rarity, counted by least quality or as distinct products.
#include "data/CActionReader.h"
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_ForgeCollect.h"

class CMission_ForgeCollect : public CMissionGeneral, public CMissionGoal_ForgeCollect {
 public:
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
