#pragma once
// The real-time clock of a fast run, whose frames are stepped as fast as they go. A fast frame
// takes microseconds, so a display pause counted in real time (the battle's presentation waits,
// its bounds) would take hundreds of thousands of frames: each frame therefore moves the clock on
// by at least a frame's time, so a run takes the same number of frames on a quick machine and on
// a loaded one. Within a frame the clock runs with the wall clock, so work given a real-time
// budget inside one frame still sees it run out; a frame that takes longer than a frame's time
// moves it on by what it took. It never falls behind the wall clock, so a peer that stalls still
// meets its time-out.
#include <algorithm>
#include <functional>
#include <utility>

class FastRunClock {
 public:
  explicit FastRunClock(std::function<double()> wall) : wall_(std::move(wall)), stepped_(wall_()), wallAt_(stepped_) {}

  // Seconds, on the wall clock's scale.
  double Now() const { return stepped_ + (wall_() - wallAt_); }
  // After each frame: the frame's time, or what the frame took when that was longer.
  void EndFrame(double frameSeconds) {
    const double wall = wall_();
    stepped_ += std::max(frameSeconds, wall - wallAt_);
    wallAt_ = wall;
  }

 private:
  std::function<double()> wall_;
  double stepped_;  // the clock when the frame began
  double wallAt_;   // the wall clock then
};
