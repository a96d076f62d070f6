/*
 * Drives a C++20 coroutine as a step-by-step enumerator: MoveNext resumes the frame up to its next
 * co_yield, and Current reads the value the promise stored there. Null handles and null waits turn
 * into the Null kind, so callers need no check of their own.
 */
#include "engine/loop/IEnumerator.h"

#include <stdexcept>

#include "engine/loop/AsyncOperation.h"

namespace engine {

namespace {
const YieldValue& NullValue() {
  static const YieldValue kNull;
  return kNull;
}
}  // namespace

YieldValue::YieldValue(const std::shared_ptr<WaitForSeconds>& w)
    : kind_(w ? Kind::Seconds : Kind::Null), seconds_(w ? w->seconds() : 0.0f) {}

YieldValue::YieldValue(std::shared_ptr<AsyncOperation> op)
    : kind_(op ? Kind::Operation : Kind::Null), op_(std::move(op)) {}

const YieldValue& IEnumerator::Current() const { return impl_ ? impl_->Current() : NullValue(); }

namespace detail {

GeneratorEnumerator::~GeneratorEnumerator() {
  // The coroutine suspends at its end instead of freeing itself, so the frame is released here.
  if (handle_) handle_.destroy();
}

bool GeneratorEnumerator::MoveNext() {
  if (!handle_ || handle_.done()) return false;
  if (running_) throw std::logic_error("a routine cannot advance itself");
  running_ = true;
  handle_.resume();
  running_ = false;
  auto& promise = handle_.promise();
  if (promise.error) {
    // The promise caught the exception, so resume returned normally and running_ is already
    // cleared. Taking it out means it is thrown once; later calls return false because the routine
    // is done.
    auto error = std::exchange(promise.error, nullptr);
    std::rethrow_exception(error);
  }
  return !handle_.done();
}

const YieldValue& GeneratorEnumerator::Current() const {
  return handle_ ? handle_.promise().current : NullValue();
}

}  // namespace detail
}  // namespace engine
