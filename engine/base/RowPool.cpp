#include "engine/base/RowPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace rowpool {
namespace detail {
// Nothing is the pool's until the stretch is reserved.
std::atomic<uintptr_t> rangeBegin{0};
std::atomic<uintptr_t> rangeSize{0};
}  // namespace detail

namespace {

constexpr size_t kChunk = 64 * 1024;
std::atomic<size_t> chunkBytes{0};

// The head of a chunk, at its start: chunks are aligned to their size, so a record finds its
// chunk from its own address.
struct Chunk {
  // One for every record in it, and one while it is a thread's current chunk.
  std::atomic<uint32_t> refs{1};
  uint32_t used = sizeof(Chunk);
};

// Under the address sanitizer the stretch is one block of its heap: the leak check scans only
// memory it knows, and what the records own would read as leaked from memory mapped apart. The
// block is small, as the leak check reads all of it.
#if defined(__SANITIZE_ADDRESS__)
#define ROWPOOL_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ROWPOOL_FROM_HEAP 1
#endif
#endif

#ifdef ROWPOOL_FROM_HEAP
constexpr size_t kStretch = size_t{64} << 20;
#else
// Address space only: a page is made when first written, and a chunk given back drops its pages.
constexpr size_t kStretch = size_t{1} << 30;
#endif

// The stretch and the chunks in it that are free to take again.
struct Stretch {
  std::mutex mutex;
  bool tried = false;
  char* begin = nullptr;
  size_t next = 0;  // chunks never taken start here
  std::vector<char*> given;
};
Stretch& TheStretch() {
  static Stretch* s = new Stretch;  // chunks may be given back while statics are destroyed
  return *s;
}

bool Reserve(Stretch& s) {
  if (s.tried) return s.begin != nullptr;
  s.tried = true;
#ifdef ROWPOOL_FROM_HEAP
  void* p = std::aligned_alloc(kChunk, kStretch);
  if (!p) return false;
  s.begin = static_cast<char*>(p);
#else
  // Writable from the start, so that taking a chunk needs no call to the system (a system that
  // will not reserve this much unbacked leaves the pool to the heap).
  void* p = mmap(nullptr, kStretch + kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  // Aligned to a chunk: the room before the first aligned address and after the last chunk goes.
  const auto at = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (at + kChunk - 1) & ~(uintptr_t{kChunk} - 1);
  if (aligned > at) munmap(p, aligned - at);
  if (aligned + kStretch < at + kStretch + kChunk)
    munmap(reinterpret_cast<void*>(aligned + kStretch), at + kStretch + kChunk - aligned - kStretch);
  s.begin = reinterpret_cast<char*>(aligned);
#endif
  detail::rangeBegin.store(reinterpret_cast<uintptr_t>(s.begin), std::memory_order_relaxed);
  detail::rangeSize.store(kStretch, std::memory_order_release);
  return true;
}

// A fresh chunk, or null when the stretch is used up or cannot be had.
Chunk* NewChunk() {
  Stretch& s = TheStretch();
  char* at = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!Reserve(s)) return nullptr;
    if (!s.given.empty()) {
      at = s.given.back();
      s.given.pop_back();
    } else if (s.next + kChunk <= kStretch) {
      at = s.begin + s.next;
      s.next += kChunk;
    } else {
      return nullptr;
    }
  }
  chunkBytes.fetch_add(kChunk, std::memory_order_relaxed);
  return new (at) Chunk;
}

void GiveBack(Chunk* chunk) noexcept {
  chunk->~Chunk();
  char* at = reinterpret_cast<char*>(chunk);
#ifndef ROWPOOL_FROM_HEAP
  // Its pages go back to the system; the address space stays the pool's.
  madvise(at, kChunk, MADV_DONTNEED);
#endif
  chunkBytes.fetch_sub(kChunk, std::memory_order_relaxed);
  Stretch& s = TheStretch();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.given.push_back(at);
}

void Release(Chunk* chunk) noexcept {
  if (chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) GiveBack(chunk);
}

// The chunk a thread fills; let go when it is full or the thread ends.
struct Current {
  Chunk* chunk = nullptr;
  int scopes = 0;
  ~Current() {
    if (chunk) Release(chunk);
  }
};
thread_local Current current;

}  // namespace

void* Allocate(size_t size, size_t align) {
  Chunk* chunk = current.chunk;
  size_t at = chunk ? (chunk->used + align - 1) & ~(align - 1) : 0;
  if (!chunk || at + size > kChunk) {
    Chunk* fresh = size <= kLargest ? NewChunk() : nullptr;
    if (!fresh) return ::operator new(size);
    if (chunk) Release(chunk);
    chunk = current.chunk = fresh;
    at = (chunk->used + align - 1) & ~(align - 1);
  }
  chunk->used = static_cast<uint32_t>(at + size);
  chunk->refs.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<char*>(chunk) + at;
}

void Free(void* p) noexcept {
  if (!p) return;
  if (!Owns(p)) {
    ::operator delete(p);
    return;
  }
  Release(reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kChunk} - 1)));
}

size_t ChunkBytes() { return chunkBytes.load(std::memory_order_relaxed); }

Scope::Scope() { ++current.scopes; }
Scope::~Scope() { --current.scopes; }
bool Active() { return current.scopes > 0; }

Pause::Pause() : saved_(std::exchange(current.scopes, 0)) {}
Pause::~Pause() { current.scopes = saved_; }

}  // namespace rowpool
