#pragma once
// A unit whose turn stays open, frame after frame, while its status "Active" reads "Active";
// something else (a buff, a field buff) ends it by changing that status; only a hold far beyond
// any designed one (the safety bound, in real time) ends it otherwise.
#include "battle/views/CB_UnitViewBasic.h"

class CB_UnitView_ActiveTurn : public CB_UnitViewBasic {
 public:
  static constexpr float kMaxTurnSeconds = 600.0f;

  EBehaviourType BehaviourType() const override { return EBehaviourType::ACTIVE_TURN; }
  bool IsPlayerControlable() const override { return false; }
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
};
