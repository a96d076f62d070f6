#pragma once
// The handle of a step task started on a component; it can be yielded to wait for the task.
#include <functional>
#include <memory>

namespace engine {

namespace detail {
struct CoroutineState;
}

class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<detail::CoroutineState> state) : state_(std::move(state)) {}

  explicit operator bool() const { return state_ != nullptr; }
  // True when the task has ended or was stopped (a null handle counts as done).
  bool IsDone() const;
  bool operator==(const Coroutine& o) const { return state_ == o.state_; }
  const std::shared_ptr<detail::CoroutineState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::CoroutineState> state_;
};

}  // namespace engine

template <>
struct std::hash<engine::Coroutine> {
  size_t operator()(const engine::Coroutine& c) const noexcept {
    return std::hash<const void*>()(c.state().get());
  }
};
