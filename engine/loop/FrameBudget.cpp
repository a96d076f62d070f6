#include "engine/loop/FrameBudget.h"

#include "engine/loop/Time.h"

namespace engine {

FrameBudget::FrameBudget(std::chrono::microseconds share) : share_(share) {}

std::chrono::steady_clock::time_point FrameBudget::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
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
