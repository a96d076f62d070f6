#pragma once
// Starts a radial blur around the effect's position when its particle system starts playing,
// after its delay (waited even when 0); a running blur gives way to it.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"
#include <cstdint>

class QvRadialBlurCaller : public Qv_ParticleSystemPlayEvent {
 public:
  int32_t quality = 7;
  float duration = 1.0f;
  float intensity = 1.0f;
  // Eases from 1 at the start to 0 at the end.
  engine::AnimationCurve intensityCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvRadialBlurCaller;
    return record::FieldList{CLIENT_FIELD(C, quality),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, intensity),
                             CLIENT_FIELD(C, intensityCurve),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
