/*
 * Measures the object's speed from its world position in successive frames and scales the particle
 * system's emission and start speed by it.
 */
#include "lobby/lottery/scene/QvWeaponLottery_PsEmitrateOverSpeed.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/particles/ParticleSystem.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLottery_PsEmitrateOverSpeed);

void QvWeaponLottery_PsEmitrateOverSpeed::Awake() {
  if (!ps) ps = engine::Ref<engine::ParticleSystem>(gameObject()->GetComponent<engine::ParticleSystem>());
}

void QvWeaponLottery_PsEmitrateOverSpeed::Update() {
  const engine::Vector3 now = transform()->position();
  const float dt = engine::Time::deltaTime();
  // A paused frame (no time passed) has no speed to measure: the rates stay as they were.
  if (dt > 0.0f)
    if (engine::ParticleSystem* system = ps.Get()) {
      // Moving 0.1 units in 0.02 seconds is speed 5, which sets a distance rate of about 1.67 by
      // default.
      const float speed = (now - lastFrameWorldPos).magnitude() / dt;
      system->rateOverDistanceMultiplier = speed * emitRateMultiplier;
      system->startSpeedMultiplier = speed * startSpeedMultiplier;
    }
  // Updated on paused frames too, so movement during a pause is not counted as speed afterwards.
  lastFrameWorldPos = now;
}
