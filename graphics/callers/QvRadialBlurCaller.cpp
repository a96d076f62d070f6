/*
 * Waits, then starts a radial blur with the caller's values, centred where the effect is at that
 * moment.
 */
#include "graphics/callers/QvRadialBlurCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvRadialBlurCaller);

engine::IEnumerator QvRadialBlurCaller::particleSystemStartEventOverrideCoroutine() {
  // Yields even for a delay of 0, so the blur doesn't start within the call itself.
  co_yield engine::WaitForSeconds(delay);
  QvTKPostProcessMaterialControl::RadialBlurDataSet data;
  data.quality = quality;
  data.intensityCurve = intensityCurve;
  data.duration = duration;
  data.intensity = intensity;
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
    control->CreateRadialBlur(data, transform()->position());
}
