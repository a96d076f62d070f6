#pragma once
// Starts a radial blur at its position each time it is switched on: at once with a delay up to
// a millisecond, else when a tween sequence of that delay completes. Switching it off leaves a
// started blur to run its course.
#include <cstdint>
#include "engine/anim/AnimationCurve.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

class QvRadialBlurRemoteController : public engine::MonoBehaviour {
 public:
  float intensity = 1.0f;
  engine::AnimationCurve intensityAnimationCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
  float duration = 1.0f;
  int32_t blurQuality = 7;
  float delay = 0.0f;

  void Work(const QvTKPostProcessMaterialControl::RadialBlurDataSet& data);

  static constexpr auto Fields() {
    using C = QvRadialBlurRemoteController;
    return record::FieldList{CLIENT_FIELD(C, intensity),
                             CLIENT_FIELD(C, intensityAnimationCurve),
                             CLIENT_FIELD(C, duration),
                             CLIENT_FIELD(C, blurQuality),
                             CLIENT_FIELD(C, delay)};
  }

 protected:
  void OnEnable() override;
};
