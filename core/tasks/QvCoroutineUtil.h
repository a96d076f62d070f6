#pragma once
// Step-task helpers of presentation code.
#include <functional>

#include "engine/loop/IEnumerator.h"

class QvCoroutineUtil {
 public:
  // Calls workAction once a frame with the progress 0..1 over duration seconds of scaled time
  // (remapped when remapT01Function is set), then once with 1 (not remapped). The time runs on
  // the routine's own sum of frame steps.
  static engine::IEnumerator AnimT01(std::function<void(float)> workAction, float duration,
                                     std::function<float(float)> remapT01Function = nullptr);
};
