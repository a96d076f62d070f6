#include "app/FastRunClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The wall clock is the test's: frames of any length, on any machine.
TEST(FastRunClockTest, FramesMoveItOnByAFrameWhateverTheyTookAndOnlyAStallAddsItsWallTime) {
  auto wall = std::make_shared<double>(1000.0);
  FastRunClock clock([wall] { return *wall; });
  EXPECT_DOUBLE_EQ(clock.Now(), 1000.0);
  struct Frame {
    double took;      // wall seconds the frame takes
    double stalled;   // of which its wait saw no progress
    double expected;  // the clock after it
  } frames[] = {
      {0.0001, 0.0, 1000.0 + 1.0 / 60},          // a quick frame: a frame's time
      {0.0, 0.0, 1000.0 + 2.0 / 60},             // no wall time at all
      {0.5, 0.0, 1000.0 + 3.0 / 60},             // a long frame (a load): still a frame's time
      {0.6, 0.5, 1000.0 + 4.0 / 60 + 0.5},       // a peer that did not answer: the stall counts
      {0.001, -1.0, 1000.0 + 5.0 / 60 + 0.5},    // a stall is never negative
  };
  double before = clock.Now();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.took);
    // Inside the frame the clock stands still, so work measured on it ends in the same frame on
    // any machine.
    *wall += f.took / 2;
    EXPECT_DOUBLE_EQ(clock.Now(), before);
    *wall += f.took / 2;
    clock.EndFrame(1.0 / 60, f.stalled);
    EXPECT_NEAR(clock.Now(), f.expected, 1e-9);
    EXPECT_GT(clock.Now(), before) << "every frame moves it on";
    before = clock.Now();
  }
}

}  // namespace
