#pragma once
// A trap: whenever units stand in the area of an action row around the owner, its child buffs go
// to them, with the owner's "OnTrap" buffs told before and after. It springs at every tick and
// after every action but its own action by its owner, for as long as units are inside; the
// children's own stacking rules decide how often they take hold.
#include <memory>
#include <string>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Trap : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Trap"; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnSetup() override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  // Springs the trap on the units inside; true when it caught any.
  bool CheckTrap();

 private:
  std::string ActionId;
  std::shared_ptr<CB_ActionData> ActionData;
  NodePtr TrapActionNode;
};

CLIENT_REGISTER_BUFF(CB_Buff_Trap, "Trap");
