#pragma once
// Runs the environment's tint along a gradient when its particle system starts playing, after its
// delay when positive. While another tint runs it is ignored, unless told to replace it.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"
#include "engine/anim/Gradient.h"

class QvEnviTintOverTimeCalller : public Qv_ParticleSystemPlayEvent {
 public:
  engine::Gradient colorOverTime;
  float duration = 1.0f;
  float delay = 0.0f;
  bool shouldStopRunningTintCoroutine = false;

  static constexpr auto Fields() {
    using C = QvEnviTintOverTimeCalller;
    return record::FieldList{CLIENT_FIELD(C, colorOverTime),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, delay),
                             CLIENT_FIELD(C, shouldStopRunningTintCoroutine)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
