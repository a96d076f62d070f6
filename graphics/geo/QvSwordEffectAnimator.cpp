/*
 * Runs a slash as nested coroutines: the outer one repeats cycles, and the inner one waits,
 * advances a progress value each frame and writes the evaluated curves into the target ribbon. The
 * ribbon reads those fields when it rebuilds, so the two components meet only through them.
 */
#include "graphics/geo/QvSwordEffectAnimator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "graphics/geo/QvSplineTester.h"

CLIENT_REGISTER_COMPONENT(QvSwordEffectAnimator);

void QvSwordEffectAnimator::Start() { StartCoroutine(RunCycles(engine::Ref<QvSwordEffectAnimator>(this))); }

void QvSwordEffectAnimator::ApplyProgress(float p) {
  QvSplineTester* ribbon = target.Get();
  if (!ribbon) return;
  ribbon->color = color.Evaluate(p);
  ribbon->startT = startT.Evaluate(p);
  ribbon->endT = endT.Evaluate(p);
  ribbon->width = widthCurve.Evaluate(p) * width;
  ribbon->additionalGOFollowT01 = additionalGOFollowCurve.Evaluate(p);
}

// Static, with a Ref instead of this, because the component can be destroyed while the coroutine
// is suspended; the pointer is fetched again after each yield.
engine::IEnumerator QvSwordEffectAnimator::RunCycles(engine::Ref<QvSwordEffectAnimator> self) {
  bool again = true;
  while (again) {
    auto cycle = ProcessOneAnimationCycle(self);
    co_yield cycle;
    QvSwordEffectAnimator* me = self.Get();
    // Read only once a cycle has ended, so the first cycle runs even with the switch off.
    again = me && me->debugLoop;
  }
}

engine::IEnumerator QvSwordEffectAnimator::ProcessOneAnimationCycle(engine::Ref<QvSwordEffectAnimator> self) {
  QvSwordEffectAnimator* me = self.Get();
  if (!me) co_return;
  co_yield engine::WaitForSeconds(me->waitPerCycle);
  me = self.Get();
  if (!me) co_return;
  auto follower = [](QvSwordEffectAnimator* a) -> engine::GameObject* {
    QvSplineTester* ribbon = a->target.Get();
    return ribbon ? ribbon->additionalGOFollow.Get() : nullptr;
  };
  if (engine::GameObject* go = follower(me)) go->SetActive(true);
  float elapsed = 0.0f, p = 0.0f;
  // A zero duration gives a progress past 1 (or none) at once: the cycle ends on its first frame.
  while (p <= 1.0f) {
    elapsed += engine::Time::deltaTime();
    p = elapsed / me->duration;
    me->ApplyProgress(p);
    co_yield nullptr;
    me = self.Get();
    if (!me) co_return;
  }
  // The loop exits with progress past 1, for example 0.6 / 0.5 = 1.2, so the curves are applied
  // once more at exactly 1 to fix the end state.
  me->ApplyProgress(1.0f);
  if (engine::GameObject* go = follower(me)) go->SetActive(false);
  // Raised last, so listeners find the final values set and the follower hidden.
  me->OnFinish.Invoke(me);
}
