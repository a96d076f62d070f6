/*
 * Waits out the delay, then gathers the tint, brightness and vignette settings into one data set
 * and hands it to the current post-process material control.
 */
#include "graphics/callers/QvColorTintBrightnessVignetteCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvColorTintBrightnessVignetteCaller);

engine::IEnumerator QvColorTintBrightnessVignetteCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  // Filled after the wait, so it takes the values and position of that moment.
  QvTKPostProcessMaterialControl::ColorTintBrightnessVignetteDataSet data;
  data.colorTintCurve = colorTintCurve;
  data.brightness = brightness;
  data.normalizedBrightnessCurve = normalizedBrightnessCurve;
  data.vignetteSharpnessCurve = vignetteSharpnessCurve;
  data.vignetteDarknessCurve = vignetteDarknessCurve;
  data.effectStrength = effectStrength;
  // The position is always passed along; the flag beside it says whether to use it as the centre.
  data.vignetteCenter = transform()->position();
  data.useVignetteCenter = useWorldPosAsVignetteCenter;
  data.duration = duration;
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
    control->CreateColorTintBrightnessVignette(data, true);
}
