#include "core/app/EngineAwaiter.h"

#include "engine/loop/Time.h"

using engine::IEnumerator;
using engine::Time;

void EngineAwaiter::OnCompleted(std::function<void()> continuation) { continuation_.push_back(std::move(continuation)); }

bool EngineAwaiter::MoveNext() {
  RunContinuation();
  return false;
}

void EngineAwaiter::RunContinuation() {
  if (continuation_.empty()) return;
  // A continuation may resume code that waits on this awaiter again.
  std::vector<std::function<void()>> run;
  run.swap(continuation_);
  for (auto& c : run)
    if (c) c();
}

bool CoroutineAwaiter::MoveNext() {
  if (!made_) {
    made_ = true;
    _itor = GetEnumerator();
  }
  if (_itor && _itor.MoveNext()) return true;
  return EngineAwaiter::MoveNext();
}

namespace {
IEnumerator YieldFrames(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) co_yield nullptr;
}
IEnumerator YieldWhileBefore(float seconds) {
  const float start = Time::time();
  while (Time::time() - start < seconds) co_yield nullptr;
}
}  // namespace

IEnumerator WaitDelayFrameAwaiter::GetEnumerator() { return YieldFrames(delayNum); }

IEnumerator DelayAwaiter::GetEnumerator() { return YieldWhileBefore(delay); }

namespace {
// The per-frame limit shared by the condition and routine awaiters: false when this frame's
// tries are used up.
bool TakeFrameTry(int32_t frameRunNum, int32_t& lastFrame, int32_t& frameNum) {
  const int32_t frame = Time::frameCount();
  if (frame == lastFrame) {
    if (frameNum < 1) return false;
    --frameNum;
  } else {
    frameNum = frameRunNum;
    lastFrame = frame;
  }
  return true;
}
}  // namespace

bool WaitUntilAwaiter::MoveNext() {
  if (frameRunNum >= 0 && !TakeFrameTry(frameRunNum, m_lastFrame, m_frameNum)) return true;
  if (!func || !func()) return true;
  RunContinuation();
  return false;
}

WaitForCoroutine::WaitForCoroutine(IEnumerator routine, float duration, int32_t frameRunNum)
    : duration(duration), frameRunNum(frameRunNum) {
  if (routine) taskList.push_back(std::move(routine));
}

bool WaitForCoroutine::MoveNext() {
  if (frameRunNum >= 0 && !TakeFrameTry(frameRunNum, m_lastFrame, m_frameNum)) return true;
  const double start = Time::realtimeSinceStartupAsDouble();
  while (!taskList.empty()) {
    IEnumerator top = taskList.back();
    bool waitsForAFrame = false;
    if (!top.MoveNext()) {
      taskList.pop_back();
    } else if (top.Current().kind() == engine::YieldValue::Kind::Routine) {
      taskList.push_back(top.Current().routine());
    } else {
      // Anything else (nothing, an engine wait) asks for a later frame: what the routine waits
      // for cannot come within this pass, so stepping it again here would only spin, and for
      // ever on a clock that does not move inside a frame.
      waitsForAFrame = true;
    }
    if (frameRunNum >= 0 || waitsForAFrame) break;
    if (duration > -1.0f && Time::realtimeSinceStartupAsDouble() - start > static_cast<double>(duration)) break;
  }
  if (taskList.empty()) {
    RunContinuation();
    return false;
  }
  return true;
}
