#pragma once
// Where the records of design-table parts are made while a part is decoded: the row pool's chunks
// (engine/base/RowPool.h), through a shared record's allocator.
#include <cstddef>
#include <memory>
#include <new>

#include "engine/base/RowPool.h"

namespace rowpool {

// The allocator that puts a shared record and its counts into the pool.
template <class T>
struct Allocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the pool aligns records to at most the default new alignment");
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes > kLargest) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(Allocate(bytes, alignof(T)));
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) > kLargest)
      ::operator delete(p);
    else
      Free(p);
  }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

// A new shared record: from the pool while a Scope is alive on this thread, else from the heap.
template <class T>
std::shared_ptr<T> Make() {
  if (Active()) return std::allocate_shared<T>(Allocator<T>{});
  return std::make_shared<T>();
}

}  // namespace rowpool
