/*
 * Raises the tension event on every set, even to an unchanged level, with the new value already
 * readable.
 */
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLotteryGraphicsEffectController);

void QvWeaponLotteryGraphicsEffectController::CurrentTensionLevel(int32_t level) {
  _CurrentTensionLevel = level;
  OnTensionLevelChange.Invoke(level);
}
