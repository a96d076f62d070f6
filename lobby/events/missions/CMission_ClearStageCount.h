#pragma once
// Cleared stages (the quantities of their stage flags), over the chapters of a stage type and the
// stages of a difficulty; story stages never count.
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_ClearStageCount.h"

class CMission_ClearStageCount : public CMissionGeneral, public CMissionGoal_ClearStageCount {
 public:
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
