#pragma once
// Fires when a trap of its owner goes off at its chosen timing ("BEFORE" or "AFTER" the trap's
// own children): the "Buff" tree goes to the trapped units, then one trigger.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnTrap : public CB_Buff_General {
 public:
  static constexpr const char* TIMMING_BEFORE = "BEFORE";
  static constexpr const char* TIMMING_AFTER = "AFTER";

  std::string GetBuffClassName() const override { return "OnTrap"; }
  void OnTrap(const std::vector<UnitPtr>& target, const NodePtr& actionnode, const std::string& trapTimming) {
    if (ParamString("TrapTimming", TIMMING_BEFORE) != trapTimming) return;
    AttachBuffToTargets(target, nullptr, actionnode ? ActionNodeToCSON(*actionnode) : nullptr);
    Triggered(true, nullptr, true);
  }
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }
};

CLIENT_REGISTER_BUFF(CB_Buff_OnTrap, "OnTrap");
