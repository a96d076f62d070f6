#include "core/cson/CSONBlocks.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define CSON_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CSON_PLAIN_HEAP 1
#endif
#endif

namespace csonblocks {

#ifndef CSON_PLAIN_HEAP
namespace {

constexpr size_t kClasses[] = {64, 136};  // an object and an element with their counts, exactly
constexpr size_t kChunk = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct ThreadLists {
  FreeBlock* head[2] = {nullptr, nullptr};
};

thread_local ThreadLists t_lists;

// Chunks stay reachable for the process's lifetime (a block may be freed on another thread, or
// after its thread has ended).
std::mutex& ChunkMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<void*>& Chunks() {
  static auto* chunks = new std::vector<void*>;
  return *chunks;
}

int ClassOf(size_t size) {
  if (size <= kClasses[0]) return 0;
  if (size <= kClasses[1]) return 1;
  return -1;
}

// Chunks are cut from 2 MB regions that the system is asked to back with huge pages: a large
// tree is walked by pointer, and on small pages most of its steps would also miss the address
// translation cache. The region is shared by all threads, so a thread costs at most a chunk.
constexpr size_t kRegion = 2u << 20;

char* NewChunk() {
  static char* region = nullptr;
  static size_t used = kRegion;
  std::lock_guard<std::mutex> lock(ChunkMutex());
  if (used + kChunk > kRegion) {
    region = static_cast<char*>(std::aligned_alloc(kRegion, kRegion));
    if (!region) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(region, kRegion, MADV_HUGEPAGE);  // only advice: small pages work as well
#endif
    Chunks().push_back(region);
    used = 0;
  }
  char* chunk = region + used;
  used += kChunk;
  return chunk;
}

void Refill(int c) {
  char* chunk = NewChunk();
  // Linked so that a new chunk is handed out in ascending order, which the processor's own
  // prefetching follows when the blocks are later read in the order they were made.
  size_t block = kClasses[c];
  size_t count = kChunk / block;
  FreeBlock* head = t_lists.head[c];
  for (size_t k = count; k-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + k * block);
    b->next = head;
    head = b;
  }
  t_lists.head[c] = head;
}

}  // namespace

void* Allocate(size_t size) {
  int c = ClassOf(size);
  if (c < 0) return ::operator new(size);
  if (!t_lists.head[c]) Refill(c);
  FreeBlock* b = t_lists.head[c];
  t_lists.head[c] = b->next;
  // Blocks come back in the order their objects were dropped, long since out of the cache:
  // ask for the next one now, so that taking it does not wait on memory.
  if (FreeBlock* next = b->next) {
    const char* at = reinterpret_cast<const char*>(next);
    for (size_t off = 0; off < kClasses[c]; off += 64) __builtin_prefetch(at + off, 1);
  }
  return b;
}

void Free(void* p, size_t size) noexcept {
  int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = t_lists.head[c];
  t_lists.head[c] = b;
}
#else
void* Allocate(size_t size) { return ::operator new(size); }
void Free(void* p, size_t) noexcept { ::operator delete(p); }
#endif

}  // namespace csonblocks
