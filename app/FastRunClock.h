#pragma once
// The real-time clock of a fast run, whose frames are stepped as fast as they go. A run must be a
// function of its inputs: the same frames show the same thing on a quick machine and on a loaded
// one, run after run. The clock therefore moves only between frames, by a frame's time each, and
// stands still within a frame: work given a real-time budget inside one frame finishes in that
// frame instead of in as many frames as the machine's speed gives it. Only a wait in which no
// pending transfer or job made any progress (a peer that stalls) moves it on by the wall time
// waited as well, so the game's own time-outs still come in a bounded number of frames.
#include <functional>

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
