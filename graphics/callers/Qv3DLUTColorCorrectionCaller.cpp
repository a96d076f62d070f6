/*
 * Waits out the delay, then hands the lookup texture, curve and duration to the current
 * post-process material control.
 */
#include "graphics/callers/Qv3DLUTColorCorrectionCaller.h"

#include "assets/CAssetResolver.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(Qv3DLUTColorCorrectionCaller);

engine::IEnumerator Qv3DLUTColorCorrectionCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  // Looked up only after the wait; without a control the effect is skipped.
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
    control->Create3DLUTCall(CAssetResolver::Get(colorCorrection3DLUTTex), normalizedLerpRatioCurve, duration, true);
}
