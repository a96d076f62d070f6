#pragma once
// The real-time clock of a fast run, whose frames are stepped as fast as they go. A run must be a
// function of its inputs: the same frames show the same thing on a quick machine and on a loaded
// one, run after run. The clock therefore moves only between frames, by a frame's time each, and
// stands still within a frame: work given a real-time budget inside one frame finishes in that
// frame instead of in as many frames as the machine's speed gives it. Only a wait in which no
// pending transfer or job made any progress (a peer that stalls) moves it on by the wall time
// waited as well, so the game's own time-outs still come in a bounded number of frames.
#include <chrono>
#include <functional>

#include "engine/loop/BackgroundWorker.h"
#include "engine/loop/Engine.h"
#include "engine/net/WebRequest.h"

class FastRunClock {
 public:
  // Starts where the wall clock stands.
  explicit FastRunClock(const std::function<double()>& wall) : stepped_(wall()) {}

  // Seconds, on the wall clock's scale.
  double Now() const { return stepped_; }
  // After each frame: the frame's time, plus the wall seconds the frame's wait stalled for.
  void EndFrame(double frameSeconds, double stalledSeconds = 0.0) {
    stepped_ += frameSeconds + (stalledSeconds > 0.0 ? stalledSeconds : 0.0);
  }

 private:
  double stepped_;  // the clock of the current frame
};

// Between two fast frames: every pending transfer and job is waited out. Returns the wall seconds
// of a wait in which a transfer to an outside peer saw no progress within the limit (a peer that
// does not answer), after which the frame goes on. A job of this process, and a transfer to the
// local servers it runs, always ends, however slow the machine, so a wait on them alone is not a
// stall: it goes on (up to a bound that only a hung job or server reaches).
inline double SettlePendingWork() {
  using Clock = std::chrono::steady_clock;
  constexpr auto kQuietLimit = std::chrono::milliseconds(500);
  // A transfer that keeps trickling in, or a hung job, is not waited for without end.
  const auto giveUp = Clock::now() + std::chrono::seconds(10);
  while (engine::WebRequest::PendingCount() > 0 || engine::BackgroundWorker::Running() > 0) {
    const auto before = Clock::now();
    const bool progressed = engine::Engine::WaitForPendingWork(kQuietLimit);
    if (!progressed && engine::WebRequest::PendingOutsideCount() > 0)
      return std::chrono::duration<double>(Clock::now() - before).count();
    if (Clock::now() >= giveUp) break;
  }
  return 0.0;
}
