#pragma once
// The battle's clock for the bounds it puts on waits of its own (a decision that never ends, a
// queue that stalls): frames at the battle's rate, never seconds of real or scaled time, so that
// a slow machine, whose frames are long, waits the same number of frames and plays the same
// battle as a quick one.
#include <cstdint>

class CB_BattleClock {
 public:
  static constexpr int32_t kFramesPerSecond = 60;
  // The frames a bound given in seconds lasts.
  static constexpr int32_t Frames(float seconds) { return static_cast<int32_t>(seconds * kFramesPerSecond); }
};
