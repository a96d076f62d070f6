#pragma once
// The hit, the heart of the battle: it gathers the targets, attaches the action's buffs at their
// timings, applies the effect to the acting unit and to every target on the true world, takes a
// snapshot of the touched units before and after, and queues the animation that plays the
// difference. The basic move and the channeling are hits with other rules.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "battle/actions/CB_Action_General.h"

class CB_Action_Hit : public CB_Action_General {
 public:
  engine::IEnumerator OnAction(UnitPtr unit, NodePtr node) override;
  // The damage of the action's "Effect", read at the quality of the node's card, dealt to one
  // target in the three damage stages; a dead target takes none.
  void EffectOn(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  bool PlayerShouldTargetSomething(const UnitPtr& unit) override;
  const std::optional<std::vector<int32_t>>& StateResetUnitIds() const override { return _StateResetUnitIds; }

 protected:
  // The unit's status override of whether the player must pick a target, for the target types
  // that take one.
  std::optional<bool> TargetOverride(const UnitPtr& unit, bool allowAll) const;

  // The damage records of the running performance (a nested performance keeps its own and puts
  // this one back when it ends).
  std::shared_ptr<CB_DamageInfoMap> _unitDamageInfo;
  std::optional<std::vector<int32_t>> _StateResetUnitIds;
};

class CB_Action_BasicMove : public CB_Action_Hit {
 public:
  bool PlayerShouldTargetSomething(const UnitPtr&) override { return false; }
};

class CB_Action_Channeling : public CB_Action_Hit {
 public:
  // The unit turns to its target point whatever the area's facing; only a positive delay is added.
  void EffectOnSelf(const UnitPtr& unit, const NodePtr& node) override;
  // A channeling deals no damage: its buffs carry its work.
  void EffectOn(const UnitPtr&, const UnitPtr&, const NodePtr&) override {}
  bool PlayerShouldTargetSomething(const UnitPtr& unit) override;
};

// Turns the unit towards the end position, then the action position, where they differ from the
// start position (the last one wins).
void TurnToTargetPoint(CB_UnitObject& unit, const CB_ActionNode& node);

CLIENT_REGISTER_ACTION(CB_Action_Hit, EB_ActionType::Hit);
CLIENT_REGISTER_ACTION(CB_Action_BasicMove, EB_ActionType::Move);
CLIENT_REGISTER_ACTION(CB_Action_Channeling, EB_ActionType::Channeling);
