/*
 * Runs coroutines as stacks of nested routines. Start takes the first step at once; Advance steps
 * the top routine until it yields something to wait for, and records that wait in the task's
 * state. The two frame passes check these records and call Advance again, except for a task
 * waiting on another task, which is woken by Finish when its target ends. Finished states stay in
 * the list, marked done, until ResumeWaiting removes them after its loop.
 */
#include "engine/loop/TaskScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace engine::detail {

Coroutine TaskScheduler::Start(MonoBehaviour* owner, IEnumerator routine) {
  GameObject* go = owner->gameObject();
  if (!routine) {
    Debug::LogError("StartCoroutine: the routine is null.");
    return {};
  }
  if (!go || !go->activeInHierarchy() || owner->destroyed_) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + (go ? go->name() : std::string()) +
                    "' is inactive!");
    return {};
  }
  auto state = std::make_shared<CoroutineState>();
  state->owner = owner;
  state->root = routine;
  state->stack.push_back(std::move(routine));
  // Listed with the owner and the scheduler before the first step, so a routine that stops its
  // owner's tasks during that step finds itself in the list. The step may also end the task, so
  // the returned handle can already be done.
  owner->coroutines_.push_back(state);
  coroutines_.push_back(state);
  Advance(state);
  return Coroutine(state);
}

void TaskScheduler::Advance(const std::shared_ptr<CoroutineState>& ref) {
  std::shared_ptr<CoroutineState> s = ref;
  // A task whose routine is on the call stack right now is left alone, since a routine cannot be
  // resumed while it runs.
  if (s->done || s->running) return;
  const int32_t frame = Time::frameCount();
  for (;;) {
    if (s->done) return;
    if (s->stack.empty()) {
      Finish(s);
      return;
    }
    // This copy keeps the routine alive while it runs: if it stops its own task, Finish clears the
    // stack in the middle of MoveNext.
    IEnumerator top = s->stack.back();
    bool more = false;
    s->running = true;
    try {
      more = top.MoveNext();
    } catch (const std::exception& e) {
      s->running = false;
      Debug::LogException(e.what());
      Finish(s);
      return;
    } catch (...) {
      s->running = false;
      Debug::LogException("unknown exception in a step task");
      Finish(s);
      return;
    }
    s->running = false;
    // The routine stopped its own task during the step, so what it yielded no longer matters.
    if (s->done) return;
    if (!more) {
      // A nested routine has ended; its parent goes on at once, in the same frame.
      s->stack.pop_back();
      continue;
    }
    const YieldValue value = top.Current();
    switch (value.kind()) {
      case YieldValue::Kind::Null:
        s->wait = CoroutineState::Wait::Frame;
        // A task that yields in frame 5 resumes in frame 6 at the earliest, even if the waiting
        // pass of frame 5 is still to come.
        s->frame = frame + 1;
        return;
      case YieldValue::Kind::Seconds:
        s->wait = CoroutineState::Wait::Seconds;
        // A wait of 0.5 begun at time 2.0 ends in the first pass where time is at least 2.5. The
        // frame bound makes even a wait of zero last until the next frame.
        s->until = Time::timeAsDouble() + static_cast<double>(value.seconds());
        s->frame = frame + 1;
        return;
      case YieldValue::Kind::EndOfFrame:
        s->wait = CoroutineState::Wait::EndOfFrame;
        // Before the end-of-frame pass this means the current frame. During the pass it means the
        // next one, so a task woken early by another's end is not resumed a second time in the
        // same pass.
        s->frame = inEndOfFrame_ ? frame + 1 : frame;
        return;
      case YieldValue::Kind::Custom: {
        bool keepWaiting = false;
        try {
          keepWaiting = value.custom()->keepWaiting();
        } catch (const std::exception& e) {
          Debug::LogException(e.what());
          Finish(s);
          return;
        }
        // The condition is already met, so the routine goes on without losing a frame.
        if (!keepWaiting) continue;
        s->wait = CoroutineState::Wait::Custom;
        s->custom = value.custom();
        s->frame = frame + 1;
        return;
      }
      case YieldValue::Kind::Routine:
        s->stack.push_back(value.routine());
        continue;
      case YieldValue::Kind::Task: {
        const auto& target = value.task().state();
        // A missing or finished target would never wake this task, and a task waiting for itself
        // would never end, so these cases wait one frame instead.
        if (!target || target->done || target == s) {
          s->wait = CoroutineState::Wait::Frame;
          s->frame = frame + 1;
          return;
        }
        s->wait = CoroutineState::Wait::Task;
        s->target = target;
        // The target holds its waiters weakly while the waiter holds its target strongly, so the
        // two do not keep each other alive.
        target->waiters.push_back(s);
        return;
      }
      case YieldValue::Kind::Operation:
        // An operation is first asked in the next frame, even if it is already done.
        s->frame = frame + 1;
        if (!value.operation()) {
          s->wait = CoroutineState::Wait::Frame;
          return;
        }
        s->wait = CoroutineState::Wait::Operation;
        s->operation = value.operation();
        return;
    }
  }
}

void TaskScheduler::Finish(const std::shared_ptr<CoroutineState>& ref) {
  // The reference may be an element of coroutines_, and a waiter advanced below can start tasks
  // that make that vector reallocate, so the state is held by a copy.
  std::shared_ptr<CoroutineState> s = ref;
  if (s->done) return;
  // Set before the cleanup, so any call that comes back here for the same task returns at once.
  s->done = true;
  s->stack.clear();
  s->custom.reset();
  s->target.reset();
  s->operation.reset();
  coroutinesDirty_ = true;
  if (MonoBehaviour* owner = s->owner) {
    auto& list = owner->coroutines_;
    auto it = std::find(list.begin(), list.end(), s);
    if (it != list.end()) list.erase(it);
    s->owner = nullptr;
  }
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  // Waiters resume inside this call, whether the task ended normally, failed or was stopped. One
  // that has since been stopped or waits for something else is skipped.
  for (auto& w : waiters) {
    auto waiter = w.lock();
    if (!waiter || waiter->done || waiter->wait != CoroutineState::Wait::Task || waiter->target != s) continue;
    waiter->target.reset();
    Advance(waiter);
  }
}

void TaskScheduler::Stop(const std::shared_ptr<CoroutineState>& state) {
  if (state && !state->done) Finish(state);
}

void TaskScheduler::StopAll(MonoBehaviour* owner) {
  if (owner->coroutines_.empty()) return;
  // Finish removes each task from the owner's list, so the loop walks a copy.
  auto list = owner->coroutines_;
  for (auto& s : list) Stop(s);
}

void TaskScheduler::ResumeWaiting() {
  const int32_t frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  // Tasks started during the pass are appended beyond n and left for later; they have already had
  // their first step. Indices stay valid when the vector grows, and nothing is erased until the
  // loop is over.
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState* s = coroutines_[i].get();
    if (s->done || s->frame > frame) continue;
    switch (s->wait) {
      case CoroutineState::Wait::Frame:
        break;
      case CoroutineState::Wait::Seconds:
        if (now < s->until) continue;
        break;
      case CoroutineState::Wait::Custom: {
        bool keepWaiting = false;
        try {
          keepWaiting = s->custom->keepWaiting();
        } catch (const std::exception& e) {
          Debug::LogException(e.what());
          Finish(coroutines_[i]);
          continue;
        }
        if (keepWaiting) continue;
        s->custom.reset();
        break;
      }
      case CoroutineState::Wait::Operation:
        if (!s->operation->isDone()) continue;
        s->operation.reset();
        break;
      // Tasks waiting for the end of the frame or for another task are resumed elsewhere.
      default:
        continue;
    }
    Advance(std::shared_ptr<CoroutineState>(coroutines_[i]));
  }
  if (coroutinesDirty_) {
    std::erase_if(coroutines_, [](const auto& s) { return s->done; });
    coroutinesDirty_ = false;
  }
}

void TaskScheduler::ResumeEndOfFrame() {
  const int32_t frame = Time::frameCount();
  inEndOfFrame_ = true;
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoroutineState* s = coroutines_[i].get();
    if (s->done || s->wait != CoroutineState::Wait::EndOfFrame || s->frame > frame) continue;
    Advance(std::shared_ptr<CoroutineState>(coroutines_[i]));
  }
  inEndOfFrame_ = false;
}

void TaskScheduler::Reset() {
  for (auto& s : coroutines_) {
    // Handles may outlive the reset. With done set, a routine that later yields such a handle
    // waits one frame instead of waiting for a task that will not end.
    s->done = true;
    s->owner = nullptr;
    s->stack.clear();
    s->waiters.clear();
    s->target.reset();
    s->custom.reset();
    s->operation.reset();
  }
  coroutines_.clear();
  coroutinesDirty_ = false;
  inEndOfFrame_ = false;
}

}  // namespace engine::detail
