#pragma once
// A test fixture with a fresh engine world, a hand-driven real-time clock and frame stepping.
#include <gtest/gtest.h>

#include <memory>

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

 private:
  std::shared_ptr<double> realtime_ = std::make_shared<double>(0.0);
};

}  // namespace engine::testing
