#pragma once
// A particle system carried by a moving part of the show (a cart's dust): the faster the part
// moves, the more it emits per unit of its way and the faster its particles start.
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

  void Awake() override;
  void Update() override;
};
