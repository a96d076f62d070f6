/*
 * Moves the object each frame to a random x and y offset around the position recorded at start.
 */
#include "lobby/lottery/scene/QvWeaponLottery_ObjectShacker.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_ObjectShacker);

void QvWeaponLottery_ObjectShacker::Start() {
  shackIntensity = 3.0f * engine::Random::Range(0.01f, 0.02f);
  originalLocalPos = transform()->localPosition();
  QvWeaponLottery_AbstractTensionLevelVisualUser::Start();
}

void QvWeaponLottery_ObjectShacker::Instance_OnTensionLevelChange(int32_t level) {
  shackIntensityTensionMultipier = static_cast<float>(level);
}

void QvWeaponLottery_ObjectShacker::LateUpdate() {
  // With intensity 0.05, level 2 reaches 0.1 either way on each axis; level 0 gives no reach and
  // puts the object exactly at rest.
  const float reach = shackIntensity * shackIntensityTensionMultipier;
  const float r1 = engine::Random::Range(-1.0f, 1.0f);
  const float r2 = engine::Random::Range(-1.0f, 1.0f);
  transform()->localPosition(originalLocalPos + engine::Vector3(r1 * reach, r2 * reach, 0.0f));
}
