#pragma once
// Small fixed-size blocks for CSON's elements and objects, recycled through a free list of the
// calling thread: decoding a design table or a reply makes and drops many thousands of them.
// Blocks are never handed back to the system; under AddressSanitizer the plain heap is used, so
// that the sanitizer keeps watching every element.
#include <cstddef>
#include <new>

namespace csonblocks {

void* Allocate(size_t size);
void Free(void* p, size_t size) noexcept;

template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(sizeof(T) * n)); }
  void deallocate(T* p, size_t n) noexcept { Free(p, sizeof(T) * n); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace csonblocks
