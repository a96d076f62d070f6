#include "engine/loop/YieldInstruction.h"

#include "engine/loop/Time.h"

namespace engine {

bool WaitForSecondsRealtime::keepWaiting() {
  double now = Time::realtimeSinceStartupAsDouble();
  if (until_ < 0.0) until_ = now + static_cast<double>(seconds_);
  if (now < until_) return true;
  until_ = -1.0;  // ready to be yielded again
  return false;
}

}  // namespace engine
