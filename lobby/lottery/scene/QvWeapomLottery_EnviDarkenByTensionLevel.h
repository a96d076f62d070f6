/*
 * Declares a component that holds a grey tint for the current tension level and paints it onto its
 * sprites in Update.
 */
#pragma once
// The surroundings darken as the tension rises.
#include "lobby/lottery/scene/QvWeaponLottery_AbstractTensionLevelVisualUser.h"

class QvWeapomLottery_EnviDarkenByTensionLevel : public QvWeaponLottery_AbstractTensionLevelVisualUser {
 public:
  // White until the first level change, so this factor leaves the sprites undimmed.
  engine::Color colorTintByTensionLevel{1.0f, 1.0f, 1.0f, 1.0f};

  static float DarkenOf(int32_t level);
  void Start() override;
  void Update() override;
  void Instance_OnTensionLevelChange(int32_t level) override;

 private:
  std::vector<Tinted> allSpriteRenderer;
};
