#pragma once
// Small fixed-size blocks for CSON's elements and objects: decoding a design table or a reply
// makes and drops many thousands of them. Each thread takes and frees through lists of its own
// without a lock; full batches of freed blocks, and everything a thread holds when it ends, go
// to one shared depot, so memory freed on any thread is reused by every other. Blocks are never
// handed back to the system; under AddressSanitizer the plain heap is used, so that the
// sanitizer keeps watching every element.
#include <cstddef>
#include <new>

namespace csonblocks {

// False when the plain heap stands in for the blocks (under the sanitizers).
bool OwnBlocks();
// Bytes of the regions cut for blocks so far (blocks are reused, never handed back).
size_t ReservedBytes();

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
