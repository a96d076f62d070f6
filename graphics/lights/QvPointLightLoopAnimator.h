#pragma once
// Makes a vertex point light fade in and then pulse for as long as it is enabled, from the
// light's own values remembered when enabled and put back when disabled.
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class QvVertexPointLight;

class QvPointLightLoopAnimator : public engine::MonoBehaviour {
 public:
  static constexpr float LOOPING_LIGTH_INTENSITY_MUL = 0.625f;

  // The driven light; the one of the same object when left empty.
  engine::Ref<QvVertexPointLight> pointLight;
  float intensityMultiplier = 1.0f;
  float falloffRangeMultiplier = 1.0f;
  engine::Color colorMultiplier = engine::Color::white();
  float startDuration = 0.5f;
  engine::AnimationCurve startIntensityCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve startFalloffRangeCurve{{{0.0f, 0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  engine::Gradient startColorGradientMultiply;
  float loopOnceDuration = 1.0f;
  engine::AnimationCurve loopIntensityCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  engine::AnimationCurve loopFalloffRangeCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  engine::Gradient loopColorGradientMultiply;
  // Steps by the smaller of the game and the real frame time, so a long hitch does not skip a pulse.
  bool useClampedScaleTime = true;

  engine::Color originalColor = engine::Color::white();
  float originalFalloffRange = 0.0f;
  float originalIntensity = 0.0f;
  engine::Coroutine coroutineRunning;

  // The light's values at start-phase time s (0..1).
  void ApplyStart(float s);
  // The light's values at loop-phase time l (0..1).
  void ApplyLoop(float l);
  bool IsRunning() const { return static_cast<bool>(coroutineRunning); }

  static constexpr auto Fields() {
    using A = QvPointLightLoopAnimator;
    return record::FieldList{CLIENT_FIELD(A, pointLight),
                             CLIENT_FIELD(A, intensityMultiplier),
                             CLIENT_FIELD(A, falloffRangeMultiplier),
                             CLIENT_FIELD(A, colorMultiplier),
                             CLIENT_FIELD(A, startDuration),
                             CLIENT_FIELD(A, startIntensityCurve),
                             CLIENT_FIELD(A, startFalloffRangeCurve),
                             CLIENT_FIELD(A, startColorGradientMultiply),
                             CLIENT_FIELD(A, loopOnceDuration),
                             CLIENT_FIELD(A, loopIntensityCurve),
                             CLIENT_FIELD(A, loopFalloffRangeCurve),
                             CLIENT_FIELD(A, loopColorGradientMultiply),
                             CLIENT_FIELD(A, useClampedScaleTime)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float finalDeltaTime() const;
  void Apply(float t, const engine::AnimationCurve& intensityCurve, const engine::Gradient& colorGradient,
             const engine::AnimationCurve& falloffCurve);
  static engine::IEnumerator animationMethod(engine::Ref<QvPointLightLoopAnimator> self);
};
