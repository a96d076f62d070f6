#include "app/FastRunClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The wall clock is the test's: frames of any length, on any machine.
TEST(FastRunClockTest, FramesMoveItOnByAFrameOrByWhatTheyTookAndWithinAFrameItRunsWithTheWall) {
  auto wall = std::make_shared<double>(1000.0);
  FastRunClock clock([wall] { return *wall; });
  EXPECT_DOUBLE_EQ(clock.Now(), 1000.0);
  struct Frame {
    double took;      // wall seconds the frame takes
    double expected;  // the clock after it
  } frames[] = {
      {0.0001, 1000.0 + 1.0 / 60},      // a quick frame: a frame's time, whatever it took
      {0.0, 1000.0 + 2.0 / 60},         // no wall time at all
      {0.5, 1000.0 + 2.0 / 60 + 0.5},   // a long frame (a load): what it took
      {0.001, 1000.0 + 3.0 / 60 + 0.5},
  };
  double before = clock.Now();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.took);
    // Inside the frame the clock follows the wall, so a budget counted in real time runs out.
    *wall += f.took / 2;
    EXPECT_DOUBLE_EQ(clock.Now(), before + f.took / 2);
    *wall += f.took / 2;
    clock.EndFrame(1.0 / 60);
    EXPECT_NEAR(clock.Now(), f.expected, 1e-9);
    EXPECT_GE(clock.Now(), *wall) << "never behind the wall clock";
    EXPECT_GE(clock.Now(), before) << "never back";
    before = clock.Now();
  }
}

}  // namespace
