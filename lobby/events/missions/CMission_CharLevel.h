#pragma once
// Unit levels of one kind (unit, skill, first passive or break) over the player's valid units of
// a class and rarity: one unit reaching the goal level, that many units reaching it, or the levels'
// sum.
#include "lobby/events/CMissionGeneral.h"
#include "player/missions/CMissionGoal_CharLevel.h"

class CMission_CharLevel : public CMissionGeneral, public CMissionGoal_CharLevel {
 public:
  CData MissionData;
  void SetUp(CSON& definition) override;
  int32_t RawProgress() override;
  int32_t TotalProgress() override { return _TotalProgress; }

 private:
  int32_t _TotalProgress = 0;
};
