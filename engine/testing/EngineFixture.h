#pragma once
// A test fixture with a fresh engine world, a hand-driven real-time clock and frame stepping.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace engine::testing {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRegistry::ResetAll();
    *realtime_ = 0.0;
    auto clock = realtime_;
    Time::SetClock([clock] { return *clock; });
  }
  void TearDown() override { ResetRegistry::ResetAll(); }

  // One frame of dt seconds; real time advances by the same amount unless told otherwise.
  void Step(float dt = 0.016f) { Step(dt, dt); }
  void Step(float dt, double realAdvance) {
    *realtime_ += realAdvance;
    Engine::Step(dt);
  }
  void StepFrames(int frames, float dt = 0.016f) {
    for (int i = 0; i < frames; ++i) Step(dt);
  }
  void AdvanceRealtime(double seconds) { *realtime_ += seconds; }
  // Steps frames until done() holds, letting threads and peers of the test run between frames.
  // The bound is wall-clock time, not a frame count: a loaded machine may need many more frames
  // for the same background work. Returns whether done() held.
  bool StepUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds wallLimit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + wallLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

 private:
  std::shared_ptr<double> realtime_ = std::make_shared<double>(0.0);
};

}  // namespace engine::testing
