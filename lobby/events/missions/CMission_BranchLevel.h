#pragma once
// Branch levels against a goal level: one branch reaching it, or with IndividualCount above 1 that
// many branches reaching it. A level-up whose time has passed counts.
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_BranchLevel.h"

class CMission_BranchLevel : public CMissionGeneral, public CMissionGoal_BranchLevel {
 public:
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
