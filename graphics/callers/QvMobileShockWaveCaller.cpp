/*
 * Waits, copies the caller's fields into a data set and starts a wave at the effect's position.
 */
#include "graphics/callers/QvMobileShockWaveCaller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Transform.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

CLIENT_REGISTER_COMPONENT(QvMobileShockWaveCaller);

engine::IEnumerator QvMobileShockWaveCaller::particleSystemStartEventOverrideCoroutine() {
  co_yield engine::WaitForSeconds(delay);
  QvTKPostProcessMaterialControl::ShockWaveDataSet data;
  data.duration = duration;
  data.intensity = intensity;
  data.size = size;
  data.width = width;
  data.intensityCurve = intensityCurve;
  data.radiusCurve = radiusCurve;
  data.widthCurve = widthCurve;
  // Looked up after the wait, since the manager may come or go meanwhile; without a control no
  // wave is started.
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
    control->CreateShockWave(transform()->position(), data);
}
