/*
 * Calls back with a progress value once a frame until the routine's own time sum reaches the end,
 * then once more with 1.
 */
#include "core/tasks/QvCoroutineUtil.h"

#include <algorithm>

#include "engine/loop/Time.h"

engine::IEnumerator QvCoroutineUtil::AnimT01(std::function<void(float)> workAction, float duration,
                                             std::function<float(float)> remapT01Function) {
  const float start = engine::Time::time();
  float current = start;
  const float end = start + duration;
  while (current < end) {
    float t = start == end ? 0.0f : std::clamp((current - start) / (end - start), 0.0f, 1.0f);
    if (remapT01Function) t = remapT01Function(t);
    if (workAction) workAction(t);
    // Added before the yield, so the length of the frame that made the call counts.
    current += engine::Time::deltaTime();
    co_yield nullptr;
  }
  if (workAction) workAction(1.0f);
}
