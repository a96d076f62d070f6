/*
 * SetUp stores the goal level once, and RawProgress reads the player's current forge level anew on
 * each call.
 */
#pragma once
// The forge level against a goal level.
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_ForgeLevel.h"

class CMission_ForgeLevel : public CMissionGeneral, public CMissionGoal_ForgeLevel {
 public:
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
