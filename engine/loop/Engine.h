#pragma once
// The entry to the frame loop and the reset of all engine state.
namespace engine {

class Engine {
 public:
  // Runs one frame of deltaTime seconds (unscaled). Exceptions from game code are logged.
  static void Step(float deltaTime);
  // Destroys every object and scene, forgets registered scenes, restores the default frame loop
  // and clock, clears time, releases every input control and forgets pending screen captures and
  // GUI handlers: a fresh world (for tests).
  static void ResetForTests();
  static bool InFrame();
};

}  // namespace engine
