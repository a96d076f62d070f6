/*
 * Registers a component that has no behaviour of its own.
 */
#include "lobby/lottery/scene/QvWeaponLottery_AllSpriteColorTint.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_AllSpriteColorTint);
