#pragma once
// Runs the bloom's effect values along its curves when its particle system starts playing, after
// its delay (waited even when 0); a running bloom run gives way to it.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

class QvBloomParamCaller : public Qv_ParticleSystemPlayEvent {
 public:
  engine::AnimationCurve realBrightnessOffsetCurve = engine::AnimationCurve::Linear(0.0f, 10.0f, 1.0f, 0.0f);
  engine::AnimationCurve realSoftnessOffsetCurve = engine::AnimationCurve::Linear(0.0f, 10.0f, 1.0f, 0.0f);
  engine::AnimationCurve finalBloomIntensityMul = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float duration = 1.0f;
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvBloomParamCaller;
    return record::FieldList{CLIENT_FIELD(C, realBrightnessOffsetCurve),
                             CLIENT_FIELD(C, realSoftnessOffsetCurve),
                             CLIENT_FIELD(C, finalBloomIntensityMul),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
