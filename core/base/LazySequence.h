#pragma once
// A sequence that computes its items while it is iterated. Each begin() opens a fresh iteration
// (the producer runs again from its start); destroying the iterator before the end closes what the
// producer has open at that moment, since the producer's locals live in its coroutine frame.
// A failure inside the producer reaches the consumer from begin() or ++.
#include <coroutine>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

template <class T>
class LazyGenerator {
 public:
  struct promise_type {
    std::optional<T> current;
    std::exception_ptr failure;

    LazyGenerator get_return_object() { return LazyGenerator(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    // Taken by value: the item is kept in the frame, so nothing the yield expression made has to
    // outlive the suspension.
    std::suspend_always yield_value(T value) {
      current.emplace(std::move(value));
      return {};
    }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };

  LazyGenerator() = default;
  LazyGenerator(LazyGenerator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  LazyGenerator& operator=(LazyGenerator&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  LazyGenerator(const LazyGenerator&) = delete;
  LazyGenerator& operator=(const LazyGenerator&) = delete;
  ~LazyGenerator() { Reset(); }

  // Runs the producer to its next item or its end; rethrows what it raised.
  void Advance() {
    if (!handle_ || handle_.done()) return;
    handle_.promise().current.reset();
    handle_.resume();
    if (handle_.promise().failure) {
      auto failure = std::exchange(handle_.promise().failure, nullptr);
      std::rethrow_exception(failure);
    }
  }
  bool Done() const { return !handle_ || handle_.done(); }
  T& Current() const { return *handle_.promise().current; }

 private:
  explicit LazyGenerator(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

template <class T>
class LazySequence {
 public:
  using value_type = T;

  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    explicit iterator(LazyGenerator<T> generator) : generator_(std::move(generator)) {}
    iterator(iterator&&) noexcept = default;
    iterator& operator=(iterator&&) noexcept = default;

    T& operator*() const { return generator_.Current(); }
    T* operator->() const { return &generator_.Current(); }
    iterator& operator++() {
      generator_.Advance();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return generator_.Done(); }

   private:
    LazyGenerator<T> generator_;
  };

  explicit LazySequence(std::function<LazyGenerator<T>()> open) : open_(std::move(open)) {}

  // The first pull: the producer runs up to its first item.
  iterator begin() const {
    iterator it(open_());
    ++it;
    return it;
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::function<LazyGenerator<T>()> open_;
};
