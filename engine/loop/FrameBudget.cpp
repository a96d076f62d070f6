#include "engine/loop/FrameBudget.h"

#include "engine/loop/Time.h"

namespace engine {

FrameBudget::FrameBudget(std::chrono::microseconds share) : share_(share) {}

// Without a clock of its own the share is measured on the engine's real-time clock, which a run
// that must repeat itself holds still within a frame: its work then ends in the same frame each
// time instead of in as many frames as the machine's speed gives it.
std::chrono::steady_clock::time_point FrameBudget::Now() const {
  if (clock_) return clock_();
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(Time::realtimeSinceStartupAsDouble())));
}

void FrameBudget::SetClock(Clock clock) { clock_ = std::move(clock); }

void FrameBudget::Restart() {
  frame_ = Time::frameCount();
  begun_ = Now();
}

bool FrameBudget::Spent() {
  if (frame_ != Time::frameCount()) {
    Restart();
    return false;
  }
  return Now() - begun_ > share_;
}

IEnumerator FrameBudget::Pause() {
  if (!Spent()) co_return;
  co_yield nullptr;
  Restart();
}

}  // namespace engine
