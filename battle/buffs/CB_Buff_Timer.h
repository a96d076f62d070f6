#pragma once
// Counts battle ticks and hands its "Buff" tree to its owner every "TimerTick" ticks while it
// stays; the countdown lives in its parameters ("_Timer"), so a resumed battle goes on counting.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Timer : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Timer"; }
  engine::IEnumerator OnTick() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_Timer, "Timer");
