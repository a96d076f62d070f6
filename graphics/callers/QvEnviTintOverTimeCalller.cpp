#include "graphics/callers/QvEnviTintOverTimeCalller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

CLIENT_REGISTER_COMPONENT(QvEnviTintOverTimeCalller);

engine::IEnumerator QvEnviTintOverTimeCalller::particleSystemStartEventOverrideCoroutine() {
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  if (QvMiscParticleTriggerEffectManager* manager = QvMiscParticleTriggerEffectManager::Instance())
    manager->CreateEnviTintCoroutine(colorOverTime, duration, shouldStopRunningTintCoroutine);
}
