#pragma once
// Shakes the battle camera along two curves when its particle system starts playing, after its
// delay (waited even when 0). The shake sets the camera's local position outright and puts it back
// at the origin at the end, and when the component is switched off during a shake.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

class QvCameraShackCaller : public Qv_ParticleSystemPlayEvent {
 public:
  engine::AnimationCurve cameraDisplacementX_OverTime;
  engine::AnimationCurve cameraDisplacementY_OverTime;
  float duration = 0.0f;
  float intensity = 1.0f;
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvCameraShackCaller;
    return record::FieldList{CLIENT_FIELD(C, cameraDisplacementX_OverTime),
                             CLIENT_FIELD(C, cameraDisplacementY_OverTime),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, intensity),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
  void OnDisable() override;

 private:
  bool shaking_ = false;
};
