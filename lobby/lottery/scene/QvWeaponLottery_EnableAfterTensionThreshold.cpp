/*
 * Shows its object once the level reaches the threshold, else hides it: with threshold 1, level 0
 * hides it.
 */
#include "lobby/lottery/scene/QvWeaponLottery_EnableAfterTensionThreshold.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_EnableAfterTensionThreshold);

void QvWeaponLottery_EnableAfterTensionThreshold::Instance_OnTensionLevelChange(int32_t level) {
  gameObject()->SetActive(level >= enableOnEnterTensionLevel);
}
