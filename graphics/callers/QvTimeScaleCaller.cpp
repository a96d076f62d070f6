#include "graphics/callers/QvTimeScaleCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvTimeScaleCaller);

engine::IEnumerator QvTimeScaleCaller::particleSystemStartEventOverrideCoroutine() {
  // The engine's generator, not the battle's: a dip of the picture's pace never changes a battle.
  if (engine::Random::value() > triggerChance) co_return;
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  Qv_PostProcessManager* post = Qv_PostProcessManager::Instance();
  if (QvMiscParticleTriggerEffectManager* manager = post ? post->miscParticleTriggerEffectManager.Get() : nullptr)
    manager->CreateTimeScaleCoroutine(targetTimeScale, unscaledDuration, unscaledFadeOutDuration, true);
}
