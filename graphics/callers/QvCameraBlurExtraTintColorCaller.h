#pragma once
// Each time it is switched on: the pause-blur picture's second tint snaps to the first colour and,
// after the hold, fades to the second over a second. Switching it on again restarts the fade.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvCameraBlurExtraTintColorCaller : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTweenId = "QvCameraBlurExtraTintColorCaller";
  float holdTime = 0.0f;
  engine::Color fromColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color toColor{1.0f, 1.0f, 1.0f, 1.0f};

  static constexpr auto Fields() {
    using C = QvCameraBlurExtraTintColorCaller;
    return record::FieldList{CLIENT_FIELD(C, holdTime),
                             CLIENT_FIELD(C, fromColor),
                             CLIENT_FIELD(C, toColor)};
  }

 protected:
  void OnEnable() override;
};
