#pragma once
// A unit without a will of its own: its turn performs the skip action of the game constants
// ("ActionId" -> "Skip") and nothing else.
#include "battle/views/CB_UnitViewBasic.h"

class CB_UnitView_None : public CB_UnitViewBasic {
 public:
  EBehaviourType BehaviourType() const override { return EBehaviourType::NONE; }
  bool IsPlayerControlable() const override { return false; }
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
};
