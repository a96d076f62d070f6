#pragma once
// The common case of taking a small block (core/cson/CSONBlocks.h), inline, for the readers that
// take them by the hundred thousand: a block of the thread's own list, of a size known when
// compiled. Everything else goes through Allocate.
#include <cstddef>

#include "core/cson/CSONBlocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define CSON_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CSON_PLAIN_HEAP 1
#endif
#endif

namespace csonblocks {

// The block sizes, smallest first: a size is served by the first class that holds it, and a
// larger one by the plain heap.
inline constexpr size_t kClassSizes[] = {32, 64, 96};
inline constexpr int kClassCount = 3;
constexpr int ClassOfSize(size_t size) {
  for (int c = 0; c < kClassCount; ++c)
    if (size <= kClassSizes[c]) return c;
  return -1;
}

struct FreeBlock {
  FreeBlock* next;
};

// A linked batch of free blocks of one class.
struct Batch {
  FreeBlock* head = nullptr;
  size_t count = 0;
};

// A thread keeps up to two batches per class: the one it takes from and frees into, and one
// full spare (see CSONBlocks.cpp).
struct ThreadLists {
  Batch current[kClassCount];
  Batch spare[kClassCount];
  bool registered = false;  // the thread's exit hands its blocks on
  bool ended = false;
};

#ifndef CSON_PLAIN_HEAP
extern constinit thread_local ThreadLists t_lists;
#endif

// Allocate(kSize), with the common case inline.
template <size_t kSize>
inline void* AllocateInline() {
#ifndef CSON_PLAIN_HEAP
  constexpr int c = ClassOfSize(kSize);
  static_assert(c >= 0, "a block size that the plain heap serves");
  ThreadLists& t = t_lists;
  Batch& list = t.current[c];
  FreeBlock* b = list.head;
  // A thread that has ended has no list of its own (it handed them on and takes and frees
  // through the depot after), so an empty list is the one test: Allocate tells the two apart.
  if (__builtin_expect(!b, 0)) return Allocate(kSize);
  FreeBlock* next = b->next;
  list.head = next;
  --list.count;
  // As Allocate does: the next block is asked for now, so that taking it does not wait on memory.
  if (next) {
    __builtin_prefetch(next, 1);
    if constexpr (kClassSizes[c] > 64) __builtin_prefetch(reinterpret_cast<const char*>(next) + 64, 1);
  }
  return b;
#else
  return Allocate(kSize);
#endif
}

// An allocator of single objects through AllocateInline (larger requests through Allocate);
// whatever it hands out is freed with Free, as csonblocks::Allocator's is.
template <class T>
struct InlineAllocator {
  using value_type = T;
  InlineAllocator() = default;
  template <class U>
  InlineAllocator(const InlineAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(AllocateInline<sizeof(T)>());
    return static_cast<T*>(Allocate(sizeof(T) * n));
  }
  void deallocate(T* p, size_t n) noexcept { Free(p, sizeof(T) * n); }
  template <class U>
  bool operator==(const InlineAllocator<U>&) const {
    return true;
  }
};

}  // namespace csonblocks
