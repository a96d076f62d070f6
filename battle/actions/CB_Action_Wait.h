#pragma once
// The wait: the unit turns as its area says, pays the action's SP and delay and stays (or moves to
// the node's end position); nothing else happens. Every action type without a class of its own
// is a wait.
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/actions/CB_Action_General.h"

class CB_Action_Wait : public CB_Action_General {
 public:
  engine::IEnumerator OnAction(UnitPtr unit, NodePtr node) override;
  void EffectOn(const UnitPtr&, const UnitPtr&, const NodePtr&) override {}
  bool PlayerShouldTargetSomething(const UnitPtr&) override { return false; }
  bool Valid(const UnitPtr&, const NodePtr&) override { return true; }
  CGridUnit MaxRange(const UnitPtr&) override { return CGridUnit::zero(); }
  const std::optional<std::vector<int32_t>>& StateResetUnitIds() const override { return _StateResetUnitIds; }

 protected:
  std::optional<std::vector<int32_t>> _StateResetUnitIds;
};

CLIENT_REGISTER_ACTION(CB_Action_Wait, EB_ActionType::Wait);
