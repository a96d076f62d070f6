#pragma once
// Kept on the workshop's scenery so the scene's layout stays as authored; the tint it once gave
// is now given by the tension users and the cart's own colour controller, so it does nothing.
#include "engine/object/MonoBehaviour.h"

class QvWeaponLottery_AllSpriteColorTint : public engine::MonoBehaviour {};
