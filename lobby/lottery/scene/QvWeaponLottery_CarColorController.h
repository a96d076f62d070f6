#pragma once
// A cart takes the tint the weapon's reveal gives it while the screen darkens.
#include <vector>

#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

class QvWeaponLottery_CarColorController : public engine::MonoBehaviour {
 public:
  void Start() override { allSpriteRenderer = QvWeaponLottery_AbstractTensionLevelVisualUser::Gather(gameObject()); }
  void Update() override;

 private:
  std::vector<QvWeaponLottery_AbstractTensionLevelVisualUser::Tinted> allSpriteRenderer;
};
