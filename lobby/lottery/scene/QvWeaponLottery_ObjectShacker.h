#pragma once
// A part of the scene that trembles about where it stands, more as the show's tension rises and
// not at all at rest.
#include "engine/base/Math.h"
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

class QvWeaponLottery_ObjectShacker : public QvWeaponLottery_AbstractTensionLevelVisualUser {
 public:
  float shackIntensity = 0.0f;
  float shackIntensityTensionMultipier = 0.0f;
  engine::Vector3 originalLocalPos{0.0f, 0.0f, 0.0f};

  void Start() override;
  void LateUpdate() override;
  void Instance_OnTensionLevelChange(int32_t level) override;
};
