#pragma once
// A part of the scene that shows only from a tension level on.
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

class QvWeaponLottery_EnableAfterTensionThreshold : public QvWeaponLottery_AbstractTensionLevelVisualUser {
 public:
  int32_t enableOnEnterTensionLevel = 1;
  void Instance_OnTensionLevelChange(int32_t level) override;
};
