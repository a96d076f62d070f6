#pragma once
// Emits in proportion to the ground an effect covers: its particle system's emission rate, as
// authored, times the object's world scale in X and in Z, every frame.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/particles/ParticleSystem.h"

class QvParticleEmitRateRelativeToParentScale : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::ParticleSystem> _ps;
  float originalRateMul = 0.0f;
  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
  void Update() override;
};
