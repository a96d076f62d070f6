#include "data/RowPool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace rowpool {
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

// Under the address sanitizer the chunks come from its heap: the leak check scans only memory it
// knows, and what the records own would read as leaked from a chunk mapped apart.
#if defined(__SANITIZE_ADDRESS__)
#define ROWPOOL_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ROWPOOL_FROM_HEAP 1
#endif
#endif

#ifdef ROWPOOL_FROM_HEAP
Chunk* NewChunk() {
  void* p = std::aligned_alloc(kChunk, kChunk);
  if (!p) throw std::bad_alloc();
  chunkBytes.fetch_add(kChunk, std::memory_order_relaxed);
  return new (p) Chunk;
}
void Unmap(Chunk* chunk) noexcept { std::free(chunk); }
#else
void Unmap(Chunk* chunk) noexcept { munmap(chunk, kChunk); }
Chunk* NewChunk() {
  // Mapped apart from the heap, so that a chunk given back leaves no hole in a heap arena. Twice
  // the size is mapped, and what lies outside the aligned chunk is unmapped at once.
  void* p = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<uintptr_t>(p);
  const uintptr_t aligned = (at + kChunk - 1) & ~(uintptr_t{kChunk} - 1);
  if (aligned > at) munmap(p, aligned - at);
  if (aligned + kChunk < at + 2 * kChunk) munmap(reinterpret_cast<void*>(aligned + kChunk), at + 2 * kChunk - aligned - kChunk);
  chunkBytes.fetch_add(kChunk, std::memory_order_relaxed);
  return new (reinterpret_cast<void*>(aligned)) Chunk;
}
#endif

void Release(Chunk* chunk) noexcept {
  if (chunk->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    chunk->~Chunk();
    Unmap(chunk);
    chunkBytes.fetch_sub(kChunk, std::memory_order_relaxed);
  }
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
    if (chunk) Release(chunk);
    chunk = current.chunk = NewChunk();
    at = (chunk->used + align - 1) & ~(align - 1);
  }
  chunk->used = static_cast<uint32_t>(at + size);
  chunk->refs.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<char*>(chunk) + at;
}

void Free(void* p) noexcept {
  if (!p) return;
  Release(reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kChunk} - 1)));
}

size_t ChunkBytes() { return chunkBytes.load(std::memory_order_relaxed); }

Scope::Scope() { ++current.scopes; }
Scope::~Scope() { --current.scopes; }
bool Active() { return current.scopes > 0; }

}  // namespace rowpool
