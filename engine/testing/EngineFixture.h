#pragma once
// A test fixture with a fresh engine world, a hand-driven real-time clock and frame stepping.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/base/ResetRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"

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
  // Lets `seconds` of game and real time pass in whole frames: a box's show guard or an
  // animation then ends after the same frames however busy the machine is (a loop bounded by the
  // wall clock steps fewer frames, so less game time, when the machine is loaded).
  void StepSeconds(double seconds, float dt = 0.016f) {
    const double until = *realtime_ + seconds;
    while (*realtime_ < until) Step(dt);
  }
  // How long a test waits for something: until both the wall-clock limit and as many frames as
  // that limit holds at dt are spent. A loaded machine steps frames slowly, and work that is
  // counted in frames (an animation, a page's set-up) then needs more wall time; a fast machine
  // steps frames quickly, and background work (a peer on loopback, a worker) then needs more
  // frames. A wait gives up only when it has had its time in both.
  class WaitBudget {
   public:
    explicit WaitBudget(std::chrono::milliseconds wallLimit, float dt = 0.016f)
        : deadline_(std::chrono::steady_clock::now() + wallLimit),
          framesLeft_(static_cast<long long>(static_cast<double>(wallLimit.count()) / 1000.0 / dt)) {}
    // Counts one frame stepped.
    void Frame() { --framesLeft_; }
    bool Spent() const { return framesLeft_ <= 0 && std::chrono::steady_clock::now() > deadline_; }

   private:
    std::chrono::steady_clock::time_point deadline_;
    long long framesLeft_;
  };

  // Steps frames until done() holds, letting threads and peers of the test run between frames,
  // within a WaitBudget of wallLimit. Returns whether done() held.
  bool StepUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds wallLimit = std::chrono::seconds(60)) {
    WaitBudget budget(wallLimit);
    while (!done()) {
      if (budget.Spent()) return false;
      StepWaiting();
      budget.Frame();
    }
    return true;
  }
  // One frame of a wait for background work (peers on loopback, workers). While a web request is
  // running, the real-time clock advances by the wall time that passed since the last such frame
  // (at most dt) instead of a whole frame's: the game's real-time limits (a stalled download, a
  // retry's interval) then give a peer on a busy machine the time they name, however fast the
  // frames step. Otherwise a frame is an ordinary one, with a short pause for other threads.
  void StepWaiting(float dt = 0.016f) {
    const auto now = std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double>(now - lastWaitingStep_).count();
    lastWaitingStep_ = now;
    if (WebRequest::PendingCount() > 0) {
      WebRequest::Poll(std::chrono::milliseconds(1));
      Step(dt, std::min<double>(dt, wall));
    } else {
      Step(dt);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

 private:
  std::shared_ptr<double> realtime_ = std::make_shared<double>(0.0);
  std::chrono::steady_clock::time_point lastWaitingStep_{};
};

}  // namespace engine::testing
