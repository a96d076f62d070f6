#pragma once
// The skip: the unit gives up its turn and moves behind the next unit of the other side in the
// delay queue (of its own side when there is none; 2 more delay, ahead of equals, when nobody is
// behind it). It costs nothing, attaches no buffs and queues no animation of its own.
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/actions/CB_Action_General.h"

class CB_Action_Skip : public CB_Action_General {
 public:
  engine::IEnumerator OnAction(UnitPtr unit, NodePtr node) override;
  void EffectOn(const UnitPtr&, const UnitPtr&, const NodePtr&) override {}
  bool PlayerShouldTargetSomething(const UnitPtr&) override { return false; }
  bool Valid(const UnitPtr&, const NodePtr&) override { return true; }
  int32_t SPCost(const UnitPtr&) override { return 0; }
  int32_t Delay(const UnitPtr&) override { return 0; }
  CGridUnit MaxRange(const UnitPtr&) override { return CGridUnit::zero(); }
  const std::optional<std::vector<int32_t>>& StateResetUnitIds() const override { return _StateResetUnitIds; }

 protected:
  std::optional<std::vector<int32_t>> _StateResetUnitIds;
};

CLIENT_REGISTER_ACTION(CB_Action_Skip, EB_ActionType::Skip);
