#pragma once
// The player's unit: its turn hands control to the player's action selection. Around it the view
// moves the unit to a valid spot, fills the card gauge at the turn's start and end, lays out the
// card bar, shows the locator and brings the camera to the unit and towards its enemies.
#include "battle/views/CB_UnitViewBasic.h"

class CB_UnitView_Manual : public CB_UnitViewBasic {
 public:
  // Whether the camera set-up queued at this turn's start may still run.
  bool cameraSet = false;

  EBehaviourType BehaviourType() const override { return EBehaviourType::MANUAL; }
  bool IsPlayerControlable() const override { return true; }
  engine::IEnumerator OnUnitTurnStart(TurnPtr turnData) override;
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
  engine::IEnumerator OnUnitTurnEnd(TurnPtr turnData) override;
  engine::IEnumerator SetCamera();

  // Where the camera looks at a turn's start: 30 % of the way from the unit to its enemies'
  // centre, at most kMaxCameraOffset from the unit (world units).
  static engine::Vector3 CameraPoint(engine::Vector3 unitCentre, engine::Vector3 enemyCentre);
  static constexpr float kMaxCameraOffset = 1.8f;
  static constexpr float kMinCameraMove = 0.4f;
};
