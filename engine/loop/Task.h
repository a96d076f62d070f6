#pragma once
// Awaitable tasks: C++20 coroutines that start eagerly, co_await awaiters or other tasks, and
// co_return a result. Nothing runs them on its own: a task goes on when what it awaits resumes it.
// A task frame lives until it completes, even when no Task handle is left; frames that are never
// resumed are reclaimed by ResetRegistry::ResetAll.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

namespace detail {

// Frames that have started and not completed.
void RegisterTaskFrame(std::coroutine_handle<> h);
void UnregisterTaskFrame(std::coroutine_handle<> h);
void DestroyAbandonedTaskFrames();

struct TaskStateBase {
  bool completed = false;
  std::exception_ptr error;
  std::coroutine_handle<> continuation;
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class Promise>
struct TaskFinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
    auto state = h.promise().state;
    state->completed = true;
    std::coroutine_handle<> next = std::exchange(state->continuation, {});
    UnregisterTaskFrame(h);
    h.destroy();
    return next ? next : std::noop_coroutine();
  }
  void await_resume() noexcept {}
};

template <class T, class Derived>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept {
    RegisterTaskFrame(std::coroutine_handle<Derived>::from_promise(static_cast<Derived&>(*this)));
    return {};
  }
  TaskFinalAwaiter<Derived> final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->error = std::current_exception(); }
};

}  // namespace detail

template <class T = void>
class Task {
 public:
  struct promise_type : detail::TaskPromiseBase<T, promise_type> {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& v) {
      this->state->value.emplace(std::forward<U>(v));
    }
  };

  Task() = default;
  bool IsValid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->completed; }
  bool IsFaulted() const { return state_ && state_->completed && state_->error; }
  // The result of a completed task; rethrows the task's exception.
  T& Result() const {
    if (state_->error) std::rethrow_exception(state_->error);
    return *state_->value;
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<T>> state;
      bool await_ready() const noexcept { return state->completed; }
      void await_suspend(std::coroutine_handle<> h) noexcept { state->continuation = h; }
      T await_resume() {
        if (state->error) std::rethrow_exception(state->error);
        return std::move(*state->value);
      }
    };
    return Awaiter{state_};
  }

 private:
  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
class Task<void> {
 public:
  struct promise_type : detail::TaskPromiseBase<void, promise_type> {
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
  };

  Task() = default;
  bool IsValid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->completed; }
  bool IsFaulted() const { return state_ && state_->completed && state_->error; }
  void Result() const {
    if (state_->error) std::rethrow_exception(state_->error);
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::TaskState<void>> state;
      bool await_ready() const noexcept { return state->completed; }
      void await_suspend(std::coroutine_handle<> h) noexcept { state->continuation = h; }
      void await_resume() {
        if (state->error) std::rethrow_exception(state->error);
      }
    };
    return Awaiter{state_};
  }

 private:
  explicit Task(std::shared_ptr<detail::TaskState<void>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::TaskState<void>> state_;
};

}  // namespace engine
