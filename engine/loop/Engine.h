#pragma once
// The entry to the frame loop. A fresh engine (tests, benchmarks) is engine::ResetRegistry::ResetAll().
namespace engine {

class Engine {
 public:
  // Runs one frame of deltaTime seconds (unscaled). Exceptions from game code are logged.
  static void Step(float deltaTime);
  static bool InFrame();
};

}  // namespace engine
