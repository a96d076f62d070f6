/*
 * Picks a speed and direction for the wheel once, then turns it a little each frame, scaled by the
 * tension level.
 */
#include "lobby/lottery/scene/QvWeaponLottery_WheelRotator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_WheelRotator);

void QvWeaponLottery_WheelRotator::Start() {
  // Each wheel its own whole speed from 60 to 119 degrees a second, either way round.
  rotateSpeed = static_cast<float>(engine::Random::Range(60, 120));
  if (engine::Random::value() <= 0.5f) rotateSpeed = -rotateSpeed;
  // Sets the level 0 multiplier, so the wheel turns before any change is announced.
  Instance_OnTensionLevelChange(0);
  QvWeaponLottery_AbstractTensionLevelVisualUser::Start();
}

void QvWeaponLottery_WheelRotator::Instance_OnTensionLevelChange(int32_t level) { rotateSpeedTensionMultipier = TensionMultiplier(level); }

void QvWeaponLottery_WheelRotator::LateUpdate() {
  // A speed of 90 at level 0 is multiplied by 4, giving 360 degrees a second, or 7.2 in a 0.02
  // second frame.
  const float degrees = rotateSpeed * rotateSpeedTensionMultipier * engine::Time::deltaTime();
  engine::Transform* t = transform();
  t->localRotation(t->localRotation() * engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}
