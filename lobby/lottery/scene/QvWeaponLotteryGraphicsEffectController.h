#pragma once
// The weapon draw's tension: a level that rises with each hammer strike on a rare weapon's rock,
// with an event for the scene parts that react to it, and the two tints the show and the weapon
// reveal set on the surroundings and on the carts.
#include <cstdint>

#include "core/base/CSingleton.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"

class QvWeaponLotteryGraphicsEffectController : public CSingleton<QvWeaponLotteryGraphicsEffectController> {
 public:
  engine::Color AllSpriteFinalTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color CarFinalTintColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Event<int32_t> OnTensionLevelChange;

  int32_t CurrentTensionLevel() const { return _CurrentTensionLevel; }
  // Stores the level, then tells the listeners.
  void CurrentTensionLevel(int32_t level);
  void increaseGraphicsTensionLevel() { CurrentTensionLevel(_CurrentTensionLevel + 1); }
  void ResetGraphicsTensionLevel() { CurrentTensionLevel(0); }

  void Start() override { CurrentTensionLevel(0); }

 private:
  int32_t _CurrentTensionLevel = 0;
};
