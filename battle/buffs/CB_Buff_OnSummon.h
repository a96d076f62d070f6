#pragma once
// Fires when its owner summons a unit: the "Buff" tree goes to the summoned unit, with the
// summon's parameters as action-node data.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnSummon : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "OnSummon"; }
  void OnSummon(const UnitPtr& target, const std::shared_ptr<CSON>& param) {
    AttachBuffToTargets(target, nullptr, param);
  }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || (cloneMode == EUnitCloneMode::ANIMATION && IsBuffCategory());
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_OnSummon, "OnSummon");
