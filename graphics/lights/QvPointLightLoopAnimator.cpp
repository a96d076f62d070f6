/*
 * Animates a light by multiplying the values it had when this component was enabled. OnEnable
 * stores those values and starts the coroutine, which plays the start curves once and then repeats
 * the loop curves, both through Apply. OnDisable restores the values and stops the coroutine.
 */
#include "graphics/lights/QvPointLightLoopAnimator.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "graphics/lights/QvVertexPointLight.h"

CLIENT_REGISTER_COMPONENT(QvPointLightLoopAnimator);

namespace {
engine::Color Mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void QvPointLightLoopAnimator::OnEnable() {
  if (!pointLight) pointLight = GetComponent<QvVertexPointLight>();
  QvVertexPointLight* light = pointLight.Get();
  if (!light) {
    engine::Debug::LogWarning("No point light to animate, abort (" + gameObject()->name() + ")");
    return;
  }
  // Taken before the coroutine starts, because each frame is computed from these values and not
  // from the light's current ones; otherwise the factors would pile up.
  originalColor = light->color;
  originalFalloffRange = light->fallOffRange;
  originalIntensity = light->intensity;
  coroutineRunning = StartCoroutine(animationMethod(engine::Ref<QvPointLightLoopAnimator>(this)));
}

void QvPointLightLoopAnimator::OnDisable() {
  if (QvVertexPointLight* light = pointLight.Get()) {
    light->color = originalColor;
    light->fallOffRange = originalFalloffRange;
    light->intensity = originalIntensity;
  }
  if (coroutineRunning) StopCoroutine(coroutineRunning);
  // Clearing the handle makes IsRunning return false.
  coroutineRunning = engine::Coroutine();
}

float QvPointLightLoopAnimator::finalDeltaTime() const {
  const float dt = engine::Time::deltaTime();
  // At double game speed a real frame of 0.016 gives min(0.032, 0.016) = 0.016, while at half
  // speed the game's 0.008 is kept.
  return useClampedScaleTime ? std::min(dt, engine::Time::unscaledDeltaTime()) : dt;
}

void QvPointLightLoopAnimator::Apply(float t, const engine::AnimationCurve& intensityCurve,
                                     const engine::Gradient& colorGradient, const engine::AnimationCurve& falloffCurve) {
  QvVertexPointLight* light = pointLight.Get();
  if (!light) return;
  // An original intensity of 2, a multiplier of 1 and a curve value of 0.5 give 2 × 1 × 0.5 ×
  // 0.625 = 0.625.
  light->intensity = originalIntensity * intensityMultiplier * intensityCurve.Evaluate(t) * LOOPING_LIGTH_INTENSITY_MUL;
  light->color = Mul(Mul(originalColor, colorMultiplier), colorGradient.Evaluate(t));
  light->fallOffRange = originalFalloffRange * falloffRangeMultiplier * falloffCurve.Evaluate(t);
}

void QvPointLightLoopAnimator::ApplyStart(float s) { Apply(s, startIntensityCurve, startColorGradientMultiply, startFalloffRangeCurve); }
void QvPointLightLoopAnimator::ApplyLoop(float l) { Apply(l, loopIntensityCurve, loopColorGradientMultiply, loopFalloffRangeCurve); }

// Static, with a reference in place of this: me is fetched again after each yield, and the
// coroutine ends if the component is gone.
engine::IEnumerator QvPointLightLoopAnimator::animationMethod(engine::Ref<QvPointLightLoopAnimator> self) {
  QvPointLightLoopAnimator* me = self.Get();
  if (!me) co_return;
  // A duration of zero or less ends its phase at once instead of stepping by infinity.
  float s = 0.0f;
  while (s <= 1.0f) {
    me->ApplyStart(s);
    // A frame of 0.1 with a duration of 0.5 advances s by 0.2; the fallback of 2 passes 1 in a
    // single step.
    s += me->startDuration > 0.0f ? me->finalDeltaTime() / me->startDuration : 2.0f;
    co_yield nullptr;
    if (!(me = self.Get())) co_return;
  }
  // Steps seldom land exactly on 1, so the curves' end values get a frame of their own.
  me->ApplyStart(1.0f);
  co_yield nullptr;
  if (!(me = self.Get())) co_return;
  for (;;) {
    // Time beyond 1 is not carried over: each pulse starts at 0. With no duration the light
    // alternates between the values at 0 and at 1, frame by frame.
    float l = 0.0f;
    while (l <= 1.0f) {
      me->ApplyLoop(l);
      l += me->loopOnceDuration > 0.0f ? me->finalDeltaTime() / me->loopOnceDuration : 2.0f;
      co_yield nullptr;
      if (!(me = self.Get())) co_return;
    }
    me->ApplyLoop(1.0f);
    co_yield nullptr;
    if (!(me = self.Get())) co_return;
  }
}
