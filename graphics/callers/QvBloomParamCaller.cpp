/*
 * Waits out the delay, then passes the three curves and the duration to the post-process manager's
 * particle effect manager, which runs them.
 */
#include "graphics/callers/QvBloomParamCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvBloomParamCaller);

engine::IEnumerator QvBloomParamCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  // Either manager may be absent, and then nothing starts.
  if (QvMiscParticleTriggerEffectManager* manager = post ? post->miscParticleTriggerEffectManager.Get() : nullptr)
    manager->CreateBloomSettingCoroutine(realBrightnessOffsetCurve, realSoftnessOffsetCurve, finalBloomIntensityMul, duration, true);
}
