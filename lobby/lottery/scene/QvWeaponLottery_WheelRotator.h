#pragma once
// A cart's wheel: turns about its own z axis at a speed picked when it starts, faster as the
// show's tension rises.
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

class QvWeaponLottery_WheelRotator : public QvWeaponLottery_AbstractTensionLevelVisualUser {
 public:
  float rotateSpeed = 0.0f;  // degrees per second
  float rotateSpeedTensionMultipier = 4.0f;

  static float TensionMultiplier(int32_t level) { return 4.0f * static_cast<float>(level) + 4.0f; }
  void Start() override;
  void LateUpdate() override;
  void Instance_OnTensionLevelChange(int32_t level) override;
};
