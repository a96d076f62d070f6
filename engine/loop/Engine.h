#pragma once
#include <chrono>

// The entry to the frame loop. A fresh engine (tests, benchmarks) is engine::ResetRegistry::ResetAll().
namespace engine {

class Engine {
 public:
  // Runs one frame of deltaTime seconds (unscaled). Exceptions from game code are logged.
  static void Step(float deltaTime);
  static bool InFrame();
  // Between two frames stepped as fast as possible: blocks until a running transfer or background
  // job gives the next frame something to pick up (a request ended or filled its share, a job
  // ended), or the limit passes. A frame that only waits for such work then costs the same number
  // of frames however quickly the peers answer. True when there was progress or nothing to wait
  // for, false when the limit passed first. Transfers are pumped while waiting.
  static bool WaitForPendingWork(std::chrono::milliseconds limit);
};

}  // namespace engine
