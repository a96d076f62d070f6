#include "graphics/vfx/QvParticleEmitRateRelativeToParentScale.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvParticleEmitRateRelativeToParentScale);

void QvParticleEmitRateRelativeToParentScale::Start() {
  engine::ParticleSystem* ps = gameObject()->GetComponent<engine::ParticleSystem>();
  _ps = engine::Ref<engine::ParticleSystem>(ps);
  // The engine's systems emit at a constant rate: that rate is the multiplier scaled here.
  if (ps) originalRateMul = ps->rateOverTime();
}

void QvParticleEmitRateRelativeToParentScale::Update() {
  engine::ParticleSystem* ps = _ps.Get();
  if (!ps) return;
  const engine::Vector3 scale = transform()->lossyScale();
  ps->rateOverTime(originalRateMul * scale.x * scale.z);
}
