/*
 * Tints the pictures gathered at start with the shared CarFinalTintColor every frame; without the
 * effect controller they keep their current colours.
 */
#include "lobby/lottery/scene/QvWeaponLottery_CarColorController.h"

#include "engine/assets/ComponentRegistry.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_CarColorController);

void QvWeaponLottery_CarColorController::Update() {
  if (const auto* g = QvWeaponLotteryGraphicsEffectController::Instance())
    QvWeaponLottery_AbstractTensionLevelVisualUser::Apply(allSpriteRenderer, g->CarFinalTintColor);
}
