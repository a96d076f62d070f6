/*
 * Packs the component's settings into one blur request and hands it, at once or through a tween
 * sequence, to the post-process material control that is current when Work runs.
 */
#include "graphics/callers/QvRadialBlurRemoteController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenManager.h"

CLIENT_REGISTER_COMPONENT(QvRadialBlurRemoteController);

void QvRadialBlurRemoteController::OnEnable() {
  QvTKPostProcessMaterialControl::RadialBlurDataSet data;
  data.duration = duration;
  data.intensity = intensity;
  data.intensityCurve = intensityAnimationCurve;
  data.quality = blurQuality;
  if (delay <= 0.001f) {
    Work(data);
    return;
  }
  // The sequence may complete after the component is gone: then nothing starts.
  engine::Ref<QvRadialBlurRemoteController> self(this);
  // The settings were copied on enabling, but Work reads the position, so a delayed blur starts
  // where the object is by then.
  engine::TweenManager::CreateSequence()->SetDelay(delay).OnComplete([self, data] {
    if (QvRadialBlurRemoteController* controller = self.Get()) controller->Work(data);
  });
}

void QvRadialBlurRemoteController::Work(const QvTKPostProcessMaterialControl::RadialBlurDataSet& data) {
  // Without a current control the request is dropped, not kept for later.
  if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
    control->CreateRadialBlur(data, transform()->position());
}
