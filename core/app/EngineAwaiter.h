#pragma once
// Awaiters stepped by the async runner: each step (MoveNext) says whether to keep stepping; when
// an awaiter finishes it runs its continuations, which resume whatever awaits it.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/IEnumerator.h"

class EngineAwaiter {
 public:
  virtual ~EngineAwaiter() = default;

  virtual EngineAwaiter& GetAwaiter() { return *this; }
  virtual EngineAwaiter& GetResult() { return *this; }
  virtual bool IsCompleted() const { return isCompleted_; }
  virtual void IsCompleted(bool value) { isCompleted_ = value; }
  virtual void OnCompleted(std::function<void()> continuation);
  // One step; true while the awaiter goes on. A plain awaiter finishes at its first step.
  virtual bool MoveNext();

  // co_await support: resumes the awaiting coroutine from the continuation. The awaiting side
  // holds a pointer, so no copy of the awaiter ever takes the continuation.
  auto operator co_await() {
    struct Awaiting {
      EngineAwaiter* awaiter;
      bool await_ready() const { return awaiter->IsCompleted(); }
      void await_suspend(std::coroutine_handle<> h) const {
        awaiter->OnCompleted([h] { h.resume(); });
      }
      void await_resume() const {}
    };
    return Awaiting{this};
  }

 protected:
  // Runs and clears the continuations.
  void RunContinuation();

 private:
  bool isCompleted_ = false;
  std::vector<std::function<void()>> continuation_;
};

// An awaiter that steps a routine and finishes when it ends.
class CoroutineAwaiter : public EngineAwaiter {
 public:
  bool MoveNext() override;

 protected:
  // The routine to step; made at the first step. No routine means finished.
  virtual engine::IEnumerator GetEnumerator() = 0;

 private:
  engine::IEnumerator _itor;
  bool made_ = false;
};

// Finishes at its (delayNum + 1)-th step.
class WaitDelayFrameAwaiter : public CoroutineAwaiter {
 public:
  explicit WaitDelayFrameAwaiter(int32_t delayNum) : delayNum(delayNum) {}

 protected:
  engine::IEnumerator GetEnumerator() override;

 private:
  int32_t delayNum;
};

// Finishes once `delay` seconds of scaled game time have passed since its first step.
class DelayAwaiter : public CoroutineAwaiter {
 public:
  explicit DelayAwaiter(float delay) : delay(delay) {}

 protected:
  engine::IEnumerator GetEnumerator() override;

 private:
  float delay;
};

// Finishes when the condition holds; with frameRunNum >= 0 it is tried at most frameRunNum + 1
// times in one frame.
class WaitUntilAwaiter : public EngineAwaiter {
 public:
  WaitUntilAwaiter(std::function<bool()> func, int32_t frameRunNum) : func(std::move(func)), frameRunNum(frameRunNum) {}
  bool MoveNext() override;

 private:
  std::function<bool()> func;
  int32_t frameRunNum;
  int32_t m_lastFrame = -1;
  int32_t m_frameNum = 0;
};

// Runs a routine to its end, nested routines depth-first; any other yielded value (nothing, an
// engine wait, whose time is not kept) ends the step call, the routine waiting for a later frame. Each
// step call takes one step (frameRunNum >= 0) or steps for up to `duration` seconds of real time
// (duration -1: until the routine ends).
class WaitForCoroutine : public CoroutineAwaiter {
 public:
  WaitForCoroutine(engine::IEnumerator routine, float duration, int32_t frameRunNum);
  bool MoveNext() override;

 protected:
  engine::IEnumerator GetEnumerator() override { return nullptr; }

 private:
  std::vector<engine::IEnumerator> taskList;
  float duration;
  int32_t frameRunNum;
  int32_t m_lastFrame = -1;
  int32_t m_frameNum = 0;
};
