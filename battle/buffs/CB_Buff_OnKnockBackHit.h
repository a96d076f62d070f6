#pragma once
// Fires when a knock-back of its owner meets an obstacle: the "Buff" tree goes to the hit targets
// of the buff's own action node, with the knock-back's node as action-node data; then one trigger.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnKnockBackHit : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "OnKnockBackHit"; }
  void OnKnockBackHit(const NodePtr& actionnode) {
    AttachWithNode(nullptr, nullptr, actionnode.get());
    Triggered(true, nullptr, true);
  }
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }
};

CLIENT_REGISTER_BUFF(CB_Buff_OnKnockBackHit, "OnKnockBackHit");
