#pragma once
// What a step task can yield to say when it wants to be resumed.
#include <functional>
#include <memory>

namespace engine {

// Resume once at least this many seconds of scaled time have passed (at the earliest next frame).
class WaitForSeconds {
 public:
  explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
  float seconds() const { return seconds_; }

 private:
  float seconds_;
};

// Resume at the end of the frame, after every update. One object may be yielded any number of times.
class WaitForEndOfFrame {};

// A wait polled by the engine: the task stays suspended while keepWaiting() is true. It is polled
// when yielded (and the task goes on at once when it is already false), then once per frame.
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() = 0;
};

class WaitUntil : public CustomYieldInstruction {
 public:
  explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return !predicate_(); }

 private:
  std::function<bool()> predicate_;
};

class WaitWhile : public CustomYieldInstruction {
 public:
  explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool keepWaiting() override { return predicate_(); }

 private:
  std::function<bool()> predicate_;
};

// Waits in unscaled real time; the wait starts at the first poll and the object can be reused.
class WaitForSecondsRealtime : public CustomYieldInstruction {
 public:
  explicit WaitForSecondsRealtime(float seconds) : seconds_(seconds) {}
  float waitTime() const { return seconds_; }
  void waitTime(float seconds) { seconds_ = seconds; }
  bool keepWaiting() override;
  void Reset() { until_ = -1.0; }

 private:
  float seconds_;
  double until_ = -1.0;
};

}  // namespace engine
