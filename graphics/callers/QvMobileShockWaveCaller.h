#pragma once
// Starts a screen shock wave at the effect's position when its particle system starts playing,
// after its delay (waited even when 0). The ring follows that point for its duration.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

class QvMobileShockWaveCaller : public Qv_ParticleSystemPlayEvent {
 public:
  float duration = 1.0f;
  float intensity = 1.0f;
  float width = 1.0f;
  float size = 1.0f;
  engine::AnimationCurve intensityCurve;
  engine::AnimationCurve radiusCurve;
  engine::AnimationCurve widthCurve;
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvMobileShockWaveCaller;
    return record::FieldList{CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, intensity),
                             CLIENT_FIELD(C, width),
                             CLIENT_FIELD(C, size),
                             CLIENT_FIELD(C, intensityCurve),
                             CLIENT_FIELD(C, radiusCurve),
                             CLIENT_FIELD(C, widthCurve),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
