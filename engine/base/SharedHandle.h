#pragma once
// A shared object in one pointer: the handle points at one block that holds the count of its
// handles before the object. Copies share the object as std::shared_ptr copies do, and the last
// handle to go destroys it; there are no weak handles, no deleters and no aliasing, which is what
// saves std::shared_ptr's second pointer. Rows of the design tables hold many such members (the
// unit row's stat curves), thousands of rows over. A block made while a table's part is read is
// packed into the row pool (engine/base/RowPool.h), elsewhere it is a heap block. The record
// mappings treat the handle as a shared record, as they do std::shared_ptr.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/base/RowPool.h"

namespace engine {

template <class T>
class SharedHandle {
  struct Block {
    template <class... Args>
    explicit Block(Args&&... args) : value(std::forward<Args>(args)...) {}
    // Handles may be copied and dropped on the table's worker as on the main thread.
    std::atomic<uint32_t> count{1};
    T value;
  };
  static_assert(alignof(Block) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the block sits in a plain heap block or the row pool");

 public:
  using element_type = T;

  SharedHandle() noexcept = default;
  SharedHandle(std::nullptr_t) noexcept {}
  SharedHandle(const SharedHandle& other) noexcept : b_(other.b_) {
    if (b_) b_->count.fetch_add(1, std::memory_order_relaxed);
  }
  SharedHandle(SharedHandle&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
  SharedHandle& operator=(const SharedHandle& other) noexcept {
    SharedHandle(other).swap(*this);
    return *this;
  }
  SharedHandle& operator=(SharedHandle&& other) noexcept {
    SharedHandle(std::move(other)).swap(*this);
    return *this;
  }
  SharedHandle& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~SharedHandle() { Release(); }

  // A new object made from args, with one handle to it.
  template <class... Args>
  static SharedHandle Make(Args&&... args) {
    void* room = rowpool::AllocateBlock(sizeof(Block), alignof(Block));
    SharedHandle h;
    try {
      h.b_ = ::new (room) Block(std::forward<Args>(args)...);
    } catch (...) {
      rowpool::Free(room);
      throw;
    }
    return h;
  }

  T* get() const noexcept { return b_ ? &b_->value : nullptr; }
  T& operator*() const noexcept { return b_->value; }
  T* operator->() const noexcept { return &b_->value; }
  explicit operator bool() const noexcept { return b_ != nullptr; }
  // How many handles share the object (0 for a null handle).
  long use_count() const noexcept { return b_ ? static_cast<long>(b_->count.load(std::memory_order_relaxed)) : 0; }

  void reset() noexcept { SharedHandle().swap(*this); }
  void swap(SharedHandle& other) noexcept { std::swap(b_, other.b_); }

  // Handles are equal when they share one object (or are both null), as shared pointers are.
  friend bool operator==(const SharedHandle& a, const SharedHandle& b) noexcept { return a.b_ == b.b_; }
  friend bool operator==(const SharedHandle& a, std::nullptr_t) noexcept { return a.b_ == nullptr; }

 private:
  void Release() noexcept {
    if (b_ && b_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      b_->~Block();
      rowpool::Free(b_);
    }
    b_ = nullptr;
  }

  Block* b_ = nullptr;
};

template <class T, class... Args>
SharedHandle<T> MakeSharedHandle(Args&&... args) {
  return SharedHandle<T>::Make(std::forward<Args>(args)...);
}

}  // namespace engine

// The record mappings treat it as a shared record (made on first read, left out while null).
#include "engine/base/RecordFields.h"

namespace record {
template <class U>
struct SharedTraits<engine::SharedHandle<U>> : std::true_type {
  using Item = U;
  static engine::SharedHandle<U> Make() { return engine::SharedHandle<U>::Make(); }
};
}  // namespace record
