/*
 * Runs a temporary light from a coroutine: wait out the delay, find or add the light, apply the
 * curves each frame, then destroy it. UpdatePointLight does nothing while pointLight is empty, so
 * the coroutine sets that reference first.
 */
#include "graphics/lights/QvPointLightAnimator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "graphics/lights/QvVertexPointLight.h"

CLIENT_REGISTER_COMPONENT(QvPointLightAnimator);

void QvPointLightAnimator::UpdatePointLight(float t01) {
  QvVertexPointLight* light = pointLight.Get();
  if (!light) return;
  // Curves scale the base values: a curve value of 0.5 with an intensity of 2 gives 1.
  light->intensity = intensityCurve.Evaluate(t01) * intensity;
  const engine::Color c = colorAnimation.Evaluate(t01);
  light->color = {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
  light->fullIntensityRadius = fullIntensityRadiusCurve.Evaluate(t01) * fullIntensityRadius;
  light->fallOffRange = fallOffRangeCurve.Evaluate(t01) * fallOffRange;
  light->affectDynamicCharPercentage = affectCharPercentage;
}

engine::IEnumerator QvPointLightAnimator::particleSystemStartEventOverrideCoroutine() {
  // The component may be destroyed while the coroutine is suspended, so self is checked after each
  // yield before any member is used.
  engine::Ref<QvPointLightAnimator> self(this);
  if (delay > 0.0f) {
    co_yield engine::WaitForSeconds(delay);
    if (!self.Get()) co_return;
  }
  QvVertexPointLight* light = GetComponent<QvVertexPointLight>();
  if (!light) light = gameObject()->AddComponent<QvVertexPointLight>();
  pointLight = engine::Ref<QvVertexPointLight>(light);
  // A duration of zero shows the light's first values for one frame.
  float elapsed = 0.0f;
  // With a duration of 1 and frames of 0.4, it shows 0, 0.4 and 0.8, then ends at 1.2.
  while (elapsed <= duration) {
    UpdatePointLight(duration > 0.0f ? elapsed / duration : 0.0f);
    elapsed += engine::Time::deltaTime();
    co_yield nullptr;
    if (!self.Get()) co_return;
  }
  // Even a light that was there before the run goes: the next start adds a fresh one.
  if (QvVertexPointLight* done = pointLight.Get()) engine::Object::DestroyImmediate(done);
  pointLight = engine::Ref<QvVertexPointLight>();
}
