#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/loop/IEnumerator.h"

namespace engine {

// A share of each frame for work that is spread over frames. The work goes on in the same frame
// while the share is not spent and waits for the next frame once it is, so a run of small steps
// costs one frame instead of a frame each, and a long one still leaves the frame on time.
// The share starts with the frame's first check (or Restart) and again after each wait.
class FrameBudget {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit FrameBudget(std::chrono::microseconds share);

  // True when more than the share has passed since this frame's work began. The first check of a
  // frame begins it.
  bool Spent();
  // Begins this frame's work now (a caller that does work before its first check).
  void Restart();
  // A routine to yield between two steps of the work: one frame's wait when the share is spent,
  // else none; the share begins again when it resumes.
  IEnumerator Pause();

  std::chrono::microseconds Share() const { return share_; }
  // The clock the share is measured on (tests set one; an empty function restores the real one).
  void SetClock(Clock clock);

 private:
  std::chrono::steady_clock::time_point Now() const;

  std::chrono::microseconds share_;
  Clock clock_;
  int32_t frame_ = -1;
  std::chrono::steady_clock::time_point begun_{};
};

}  // namespace engine
