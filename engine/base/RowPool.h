#pragma once
// Room for the records of design tables, made while a table's part is read: packed one after the
// other into 64 KB chunks instead of one heap block each. A table holds tens of thousands of small
// records (rows, stages, levels of a branch, their lists and parameter cells) that live and die
// together with the table; each as its own heap block pays a header and the heap's rounding, some
// 16 bytes a record. A chunk counts the records made in it and is given back once the last one is
// freed, on whatever thread that happens; a record kept past its table keeps only its own chunk.
//
// The chunks lie in one reserved stretch of address space, so whether a block is the pool's is
// read from its address alone: owners that are made inside and outside a Scope (lists, texts,
// parameter cells) need no mark of their own to be freed the right way.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace rowpool {

// Records larger than this are made on the plain heap.
constexpr size_t kLargest = 4096;

// Room for size bytes aligned to align (at most the default new alignment), in this thread's
// current chunk; on the plain heap when no chunk can be had.
void* Allocate(size_t size, size_t align);
// Gives back room that Allocate or AllocateBlock handed out.
void Free(void* p) noexcept;
// Bytes of the chunks in use, all threads together (they are mapped apart from the heap, so the
// heap's own figures leave them out).
size_t ChunkBytes();

namespace detail {
extern std::atomic<uintptr_t> rangeBegin;
extern std::atomic<uintptr_t> rangeSize;
}  // namespace detail

// Whether p lies in one of the pool's chunks.
inline bool Owns(const void* p) noexcept {
  // The size is published after the beginning: a stretch seen reserved is seen where it is.
  const uintptr_t size = detail::rangeSize.load(std::memory_order_acquire);
  return size != 0 && reinterpret_cast<uintptr_t>(p) - detail::rangeBegin.load(std::memory_order_relaxed) < size;
}

// Records made while one is alive on this thread come from the pool.
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};
bool Active();

// Keeps the pool off on this thread while it is alive, whatever Scopes are open: for records read
// with a table that the table lets go of right after reading, whose room would stay unused in a
// chunk.
class Pause {
 public:
  Pause();
  ~Pause();
  Pause(const Pause&) = delete;
  Pause& operator=(const Pause&) = delete;

 private:
  int saved_;
};

// A block for an owner made inside or outside a Scope: from the pool while one is alive on this
// thread and the block is small enough, else from the heap. Free gives back either.
inline void* AllocateBlock(size_t size, size_t align) {
  if (size <= kLargest && Active()) return Allocate(size, align);
  return ::operator new(size);
}

}  // namespace rowpool
