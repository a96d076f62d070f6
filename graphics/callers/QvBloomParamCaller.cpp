#include "graphics/callers/QvBloomParamCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/vfx/QvMiscParticleTriggerEffectManager.h"

CLIENT_REGISTER_COMPONENT(QvBloomParamCaller);

engine::IEnumerator QvBloomParamCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  if (QvMiscParticleTriggerEffectManager* manager = QvMiscParticleTriggerEffectManager::Instance())
    manager->CreateBloomSettingCoroutine(realBrightnessOffsetCurve, realSoftnessOffsetCurve, finalBloomIntensityMul, duration, true);
}
