#pragma once
// The time facts of the current frame.
#include <cstdint>
#include <functional>

namespace engine {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void timeScale(float value);
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static int32_t frameCount();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeSinceLevelLoad();

  // The real-time clock: seconds since some fixed point. By default a steady clock.
  using Clock = std::function<double()>;
  static void SetClock(Clock clock);

  // Engine side: advances the frame (called by the frame loop) and marks a level load.
  static void BeginFrame(float deltaTime);
  static void MarkLevelLoaded();
  static void Reset();
};

}  // namespace engine
