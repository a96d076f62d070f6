#pragma once
// The base of every concrete unit view: the unit's model, the one procedure through which each
// single action of a unit is performed (the hooks of every field buff and living unit around it,
// the unit's own before- and after-action hooks, the action and the turn-order update), the
// forwarding of the turn, tick and any-action hooks to the unit HUD, and the move of a unit that
// stands on an invalid spot to the nearest valid grid point.
#include "battle/views/CB_UnitView.h"

class CB_UnitViewBasic : public CB_UnitView {
 public:
  // How long the move to a valid spot is shown.
  static constexpr float kMoveDelay = 0.05f;
  static constexpr float kMoveDuration = 0.3f;
  static constexpr float kMoveWait = 0.35f;
  // How far around the unit a valid spot is looked for (grid units).
  static constexpr float kValidSearchRadius = 50.0f;

  engine::GameObject* SpawnUnitPrefab(const std::shared_ptr<engine::ObjectTemplate>& prefab) override;
  void OnCreate() override;
  void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnUnitTurnStart(TurnPtr turnData) override;
  engine::IEnumerator OnUnitTurnEnd(TurnPtr turnData) override;
  engine::IEnumerator OnAfterAnyUnitAction(UnitPtr unit, NodePtr actionNode) override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnBeforeAnyUnitAction(UnitPtr unit, NodePtr actionNode) override;
  // Performs one action of the unit; turnData may be null (the turn order is then left alone),
  // skill may be null (no skill use is counted). In the preview world a real unit does nothing.
  engine::IEnumerator OnSingleAction(TurnPtr turnData, NodePtr actionNode, SkillPtr skill) override;
  engine::IEnumerator OnTurn(TurnPtr turnData) override;

  // Moves the unit at once to the nearest valid grid point when its own spot is not valid, and
  // queues the walk there as the next battle step; a unit on a valid spot stays.
  void MoveToValidPos();

  // The model spawned last, or null.
  engine::GameObject* Model() const;
};
