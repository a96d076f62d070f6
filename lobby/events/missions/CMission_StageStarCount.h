#pragma once
// Stars earned on a list of stages: one for each star flag ("<stage>_Star3", "_Star2", "_Star1")
// the player holds.
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_StageStarCount.h"

class CMission_StageStarCount : public CMissionGeneral, public CMissionGoal_StageStarCount {
 public:
  CMissionData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
