#pragma once
// Tints and brightens the screen with a vignette when its particle system starts playing, after its
// delay (waited even when 0); the vignette centres on the effect, or on the screen when asked. A
// running tint gives way to it.
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"
#include "engine/anim/Gradient.h"

class QvColorTintBrightnessVignetteCaller : public Qv_ParticleSystemPlayEvent {
 public:
  engine::Gradient colorTintCurve;
  float brightness = 1.0f;
  engine::AnimationCurve normalizedBrightnessCurve = engine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 1.0f);
  engine::AnimationCurve vignetteSharpnessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
  engine::AnimationCurve vignetteDarknessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 50.0f);
  engine::AnimationCurve effectStrength = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  float duration = 0.5f;
  bool useWorldPosAsVignetteCenter = true;
  float delay = 0.0f;

  static constexpr auto Fields() {
    using C = QvColorTintBrightnessVignetteCaller;
    return record::FieldList{CLIENT_FIELD(C, colorTintCurve),
                             CLIENT_FIELD(C, brightness),
                             CLIENT_FIELD(C, normalizedBrightnessCurve),
                             CLIENT_FIELD(C, vignetteSharpnessCurve),
                             CLIENT_FIELD(C, vignetteDarknessCurve),
                             CLIENT_FIELD(C, effectStrength),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, useWorldPosAsVignetteCenter),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
