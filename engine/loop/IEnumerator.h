#pragma once
// Step routines: a shared handle to an enumerator that is advanced with MoveNext and yields
// values. A function returning IEnumerator and using co_yield is such a routine; a hand-written
// class can implement Enumerator instead. A routine keeps its parameters but not a lambda's
// captures (those live in the lambda object): pass what it needs as parameters.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

#include "engine/loop/Coroutine.h"
#include "engine/loop/YieldInstruction.h"

namespace engine {

class AsyncOperation;
class YieldValue;

// The interface of an enumerator.
class Enumerator {
 public:
  virtual ~Enumerator() = default;
  // Advances one step; false when the routine has ended.
  virtual bool MoveNext() = 0;
  // The value of the last step.
  virtual const YieldValue& Current() const = 0;
};

class IEnumerator {
 public:
  IEnumerator() = default;
  IEnumerator(std::nullptr_t) {}
  IEnumerator(std::shared_ptr<Enumerator> impl) : impl_(std::move(impl)) {}

  // Advances the routine; false when it has ended (or the handle is null). An exception thrown
  // by the routine passes to the caller.
  bool MoveNext() { return impl_ && impl_->MoveNext(); }
  const YieldValue& Current() const;

  explicit operator bool() const { return impl_ != nullptr; }
  bool operator==(const IEnumerator& o) const { return impl_ == o.impl_; }
  bool operator==(std::nullptr_t) const { return impl_ == nullptr; }
  const std::shared_ptr<Enumerator>& impl() const { return impl_; }

  struct promise_type;

 private:
  std::shared_ptr<Enumerator> impl_;
};

// One yielded value: nothing (the next frame), a wait, a nested routine, a started task or an
// operation to wait for.
class YieldValue {
 public:
  enum class Kind { Null, Seconds, EndOfFrame, Custom, Routine, Task, Operation };

  YieldValue() = default;
  YieldValue(std::nullptr_t) {}
  YieldValue(const WaitForSeconds& w) : kind_(Kind::Seconds), seconds_(w.seconds()) {}
  YieldValue(const std::shared_ptr<WaitForSeconds>& w);
  YieldValue(const WaitForEndOfFrame&) : kind_(Kind::EndOfFrame) {}
  YieldValue(const std::shared_ptr<WaitForEndOfFrame>& w) : kind_(w ? Kind::EndOfFrame : Kind::Null) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<CustomYieldInstruction, T>>>
  YieldValue(std::shared_ptr<T> w) : kind_(w ? Kind::Custom : Kind::Null), custom_(std::move(w)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<CustomYieldInstruction, std::decay_t<T>> &&
                                              !std::is_lvalue_reference_v<T>>>
  YieldValue(T&& w) : kind_(Kind::Custom), custom_(std::make_shared<std::decay_t<T>>(std::move(w))) {}
  YieldValue(IEnumerator routine);
  YieldValue(Coroutine task) : kind_(Kind::Task), task_(std::move(task)) {}
  YieldValue(std::shared_ptr<AsyncOperation> op);

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  float seconds() const { return seconds_; }
  const std::shared_ptr<CustomYieldInstruction>& custom() const { return custom_; }
  const IEnumerator& routine() const { return routine_; }
  const Coroutine& task() const { return task_; }
  const std::shared_ptr<AsyncOperation>& operation() const { return op_; }

 private:
  Kind kind_ = Kind::Null;
  float seconds_ = 0.0f;
  std::shared_ptr<CustomYieldInstruction> custom_;
  IEnumerator routine_;
  Coroutine task_;
  std::shared_ptr<AsyncOperation> op_;
};

namespace detail {

class GeneratorEnumerator final : public Enumerator {
 public:
  explicit GeneratorEnumerator(std::coroutine_handle<IEnumerator::promise_type> h) : handle_(h) {}
  ~GeneratorEnumerator() override;
  GeneratorEnumerator(const GeneratorEnumerator&) = delete;
  GeneratorEnumerator& operator=(const GeneratorEnumerator&) = delete;
  bool MoveNext() override;
  const YieldValue& Current() const override;

 private:
  std::coroutine_handle<IEnumerator::promise_type> handle_;
  bool running_ = false;
};

}  // namespace detail

struct IEnumerator::promise_type {
  YieldValue current;
  std::exception_ptr error;

  IEnumerator get_return_object() {
    return IEnumerator(std::make_shared<detail::GeneratorEnumerator>(
        std::coroutine_handle<promise_type>::from_promise(*this)));
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  std::suspend_always yield_value(YieldValue value) {
    current = std::move(value);
    return {};
  }
  void return_void() { current = YieldValue(); }
  void unhandled_exception() { error = std::current_exception(); }
};

inline YieldValue::YieldValue(IEnumerator routine)
    : kind_(routine ? Kind::Routine : Kind::Null), routine_(std::move(routine)) {}

}  // namespace engine

template <>
struct std::hash<engine::IEnumerator> {
  size_t operator()(const engine::IEnumerator& e) const noexcept {
    return std::hash<const void*>()(e.impl().get());
  }
};
