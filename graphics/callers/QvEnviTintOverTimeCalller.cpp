/*
 * Hands the gradient to the trigger-effect runner, found through the post-process manager; with
 * either of them gone, the start does nothing.
 */
#include "graphics/callers/QvEnviTintOverTimeCalller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvEnviTintOverTimeCalller);

engine::IEnumerator QvEnviTintOverTimeCalller::particleSystemStartEventOverrideCoroutine() {
  // A delay of 0 skips the wait, so no frame is lost.
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  if (QvMiscParticleTriggerEffectManager* manager = post ? post->miscParticleTriggerEffectManager.Get() : nullptr)
    manager->CreateEnviTintCoroutine(colorOverTime, duration, shouldStopRunningTintCoroutine);
}
