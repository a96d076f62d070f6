#pragma once
// A one-shot vertex point light that lives for as long as one run of a particle effect: each
// start of the object's particle system adds a fresh light, drives it along its curves for
// `duration` seconds and then removes it, so a spell's flash lights the units and ground around it.
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

class QvVertexPointLight;

class QvPointLightAnimator : public Qv_ParticleSystemPlayEvent {
 public:
  float duration = 1.0f;
  float intensity = 1.0f;
  engine::AnimationCurve intensityCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  engine::Color color = engine::Color::white();
  engine::Gradient colorAnimation;
  float fullIntensityRadius = 0.0f;
  engine::AnimationCurve fullIntensityRadiusCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float fallOffRange = 2.0f;
  engine::AnimationCurve fallOffRangeCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float affectCharPercentage = 0.5f;
  float delay = 0.0f;
  // The light of the current run; empty between runs.
  engine::Ref<QvVertexPointLight> pointLight;

  // The light's values at normalised run time t01 (0..1).
  void UpdatePointLight(float t01);

  static constexpr auto Fields() {
    using A = QvPointLightAnimator;
    return record::FieldList{CLIENT_FIELD(A, duration),
                             CLIENT_FIELD(A, intensity),
                             CLIENT_FIELD(A, intensityCurve),
                             CLIENT_FIELD(A, color),
                             CLIENT_FIELD(A, colorAnimation),
                             CLIENT_FIELD(A, fullIntensityRadius),
                             CLIENT_FIELD(A, fullIntensityRadiusCurve),
                             CLIENT_FIELD(A, fallOffRange),
                             CLIENT_FIELD(A, fallOffRangeCurve),
                             CLIENT_FIELD(A, affectCharPercentage),
                             CLIENT_FIELD(A, delay)};
  }

 protected:
  engine::IEnumerator particleSystemStartEventOverrideCoroutine() override;
};
