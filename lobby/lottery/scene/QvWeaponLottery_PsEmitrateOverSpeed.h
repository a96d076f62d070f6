#pragma once
// A particle system carried by a moving part of the show (a cart's dust): the faster the part
// moves, the more it emits and the faster its particles start. The engine's particle system has
// no emission by distance nor start speed to take them, so the multipliers are kept here.
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class ParticleSystem;
}

class QvWeaponLottery_PsEmitrateOverSpeed : public engine::MonoBehaviour {
 public:
  float emitRateMultiplier = 0.3333f;
  float startSpeedMultiplier = 0.333f;
  engine::Ref<engine::ParticleSystem> ps;
  // The origin until the first frame has been measured.
  engine::Vector3 lastFrameWorldPos{0.0f, 0.0f, 0.0f};
  // What the system's emission per unit of distance and its particles' start speed are
  // multiplied by.
  float particleRateOverDistanceMultiplier = 1.0f;
  float particleStartSpeedMultiplier = 1.0f;

  void Awake() override;
  void Update() override;
};
