/*
 * Keeps all time values in one function-local state that BeginFrame advances and the getters read.
 * Scaled and unscaled time grow only in BeginFrame, so they stand still within a frame, while the
 * realtime getters ask the clock at each call. Totals are summed as doubles and narrowed to float
 * only on return, so small steps are not lost as the total grows.
 */
#include "engine/loop/Time.h"

#include <chrono>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace engine {

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct State {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double levelLoadTime = 0.0;
  int32_t frameCount = 0;
  Time::Clock clock = SteadySeconds;
  double clockStart = SteadySeconds();
};

State& S() {
  static State state;
  return state;
}

}  // namespace

float Time::deltaTime() { return S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::timeScale() { return S().timeScale; }
void Time::timeScale(float value) {
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(value >= 0.0f)) {
    Debug::LogError("Time.timeScale is out of range; it must be zero or more.");
    return;
  }
  S().timeScale = value;
}
float Time::time() { return static_cast<float>(S().time); }
double Time::timeAsDouble() { return S().time; }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
int32_t Time::frameCount() { return S().frameCount; }
double Time::realtimeSinceStartupAsDouble() { return S().clock() - S().clockStart; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeSinceLevelLoad() { return static_cast<float>(S().time - S().levelLoadTime); }

void Time::SetClock(Clock clock) {
  S().clock = clock ? std::move(clock) : Clock(SteadySeconds);
  // Taking a new start makes real time count from zero again, whatever the new clock's origin is.
  S().clockStart = S().clock();
}

void Time::BeginFrame(float dt) {
  State& s = S();
  ++s.frameCount;
  s.unscaledDeltaTime = dt;
  // A step of 0.5 at scale 0.5 adds 0.25 to time and 0.5 to unscaledTime. A scale set during a
  // frame takes effect at the next BeginFrame.
  s.deltaTime = dt * s.timeScale;
  s.time += static_cast<double>(s.deltaTime);
  s.unscaledTime += static_cast<double>(dt);
}

void Time::MarkLevelLoaded() { S().levelLoadTime = S().time; }

void Time::Reset() { S() = State(); }

namespace {
const ResetRegistry::Registration kReset_Time{"engine.Time", &Time::Reset};
}  // namespace

}  // namespace engine
