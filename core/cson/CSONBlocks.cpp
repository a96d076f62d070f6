#include "core/cson/CSONBlocks.h"
#include "core/cson/CSONBlocksInline.h"

#include <cstdlib>
#include <new>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace csonblocks {

#ifndef CSON_PLAIN_HEAP
namespace {

// The first holds the element lists of small objects, apart from the elements and objects (which
// fit the second), so that these stay packed in the order they were made.
constexpr auto& kClasses = kClassSizes;
constexpr size_t kChunk = 64 * 1024;

// Blocks move between threads in batches of this many: a table decoded on a worker is often
// dropped on the main thread, and the next decode runs on a new worker.
constexpr size_t kBatch = 1024;

// Free blocks that any thread may take: full batches handed back by threads with too many, and
// whatever a thread still held when it ended.
struct Depot {
  std::mutex mutex;
  std::vector<Batch> batches[kClassCount];
  Batch loose[kClassCount];  // single blocks freed by threads that have ended, gathered into batches
};

Depot& TheDepot() {
  static auto* depot = new Depot;  // outlives every thread's exit
  return *depot;
}

}  // namespace

// A thread keeps up to two batches per class: the one it takes from and frees into, and one
// full spare; a third full batch goes to the depot, so that a thread that frees more than it
// takes (the main thread dropping tables built by workers) hands them on.
constinit thread_local ThreadLists t_lists;

namespace {

void ToDepot(int c, Batch b) {
  if (!b.head) return;
  Depot& d = TheDepot();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.batches[c].push_back(b);
}

void OneToDepot(int c, FreeBlock* f) {
  Depot& d = TheDepot();
  std::lock_guard<std::mutex> lock(d.mutex);
  f->next = d.loose[c].head;
  d.loose[c].head = f;
  if (++d.loose[c].count >= kBatch) {
    d.batches[c].push_back(d.loose[c]);
    d.loose[c] = Batch{};
  }
}

bool FromDepot(int c, Batch& out) {
  Depot& d = TheDepot();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.batches[c].empty()) {
    out = d.batches[c].back();
    d.batches[c].pop_back();
    return true;
  }
  if (d.loose[c].head) {
    out = d.loose[c];
    d.loose[c] = Batch{};
    return true;
  }
  return false;
}

// Hands the thread's blocks to the depot when the thread ends. Elements held by thread-local
// objects destroyed later still find their way there (see ended).
struct ThreadExit {
  ~ThreadExit() {
    for (int c = 0; c < kClassCount; ++c) {
      ToDepot(c, t_lists.current[c]);
      ToDepot(c, t_lists.spare[c]);
      t_lists.current[c] = Batch{};
      t_lists.spare[c] = Batch{};
    }
    t_lists.ended = true;
  }
};

void WatchThreadExit() {
  thread_local ThreadExit exit;
  (void)exit;
  t_lists.registered = true;
}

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

inline int ClassOf(size_t size) {
  static_assert(kClassCount == 3);
  return size <= kClasses[0] ? 0 : size <= kClasses[1] ? 1 : size <= kClasses[2] ? 2 : -1;
}

// Chunks are cut from 2 MB regions that the system is asked to back with huge pages: a large
// tree is walked by pointer, and on small pages most of its steps would also miss the address
// translation cache. The region is shared by all threads, so a thread costs at most a chunk.
// The first region is left on small pages: a huge page is resident whole from its first touch,
// and a process that makes only a few objects (tables keep theirs as bytes until read) would pay
// the full 2 MB for them; on small pages only the chunks cut so far are resident.
constexpr size_t kRegion = 2u << 20;

char* NewChunk() {
  static char* region = nullptr;
  static size_t used = kRegion;
  std::lock_guard<std::mutex> lock(ChunkMutex());
  if (used + kChunk > kRegion) {
    region = static_cast<char*>(std::aligned_alloc(kRegion, kRegion));
    if (!region) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (!Chunks().empty()) madvise(region, kRegion, MADV_HUGEPAGE);  // only advice: small pages work as well
#endif
    Chunks().push_back(region);
    used = 0;
  }
  char* chunk = region + used;
  used += kChunk;
  return chunk;
}

Batch CutChunk(int c) {
  char* chunk = NewChunk();
  // Linked so that a new chunk is handed out in ascending order, which the processor's own
  // prefetching follows when the blocks are later read in the order they were made.
  size_t block = kClasses[c];
  size_t count = kChunk / block;
  Batch b;
  for (size_t k = count; k-- > 0;) {
    auto* f = reinterpret_cast<FreeBlock*>(chunk + k * block);
    f->next = b.head;
    b.head = f;
  }
  b.count = count;
  return b;
}

void Refill(int c) {
  ThreadLists& t = t_lists;
  if (t.spare[c].head) {
    t.current[c] = t.spare[c];
    t.spare[c] = Batch{};
    return;
  }
  if (!t.registered) WatchThreadExit();
  Batch b;
  if (!FromDepot(c, b)) b = CutChunk(c);
  t.current[c] = b;
}

__attribute__((noinline)) void* TakeFromDepotOrChunk(int c) {
  // A thread that has ended keeps nothing: one block at a time, through the depot.
  Batch b;
  if (!FromDepot(c, b)) b = CutChunk(c);
  FreeBlock* f = b.head;
  b.head = f->next;
  --b.count;
  if (b.head) ToDepot(c, b);
  return f;
}

// The first block of the list, which must hold one.
inline void* TakeFirst(Batch& list, int c) {
  FreeBlock* b = list.head;
  FreeBlock* next = b->next;
  list.head = next;
  --list.count;
  // Blocks come back in the order their objects were dropped, long since out of the cache:
  // ask for the next one now, so that taking it does not wait on memory (its lines: the
  // classes are at most two lines long).
  static_assert(kClasses[kClassCount - 1] <= 128);
  if (next) {
    const char* at = reinterpret_cast<const char*>(next);
    __builtin_prefetch(at, 1);
    if (kClasses[c] > 64) __builtin_prefetch(at + 64, 1);
  }
  return b;
}

__attribute__((noinline)) void* RefillAndTake(int c) {
  Refill(c);
  return TakeFirst(t_lists.current[c], c);
}

}  // namespace

bool OwnBlocks() { return true; }

size_t ReservedBytes() {
  std::lock_guard<std::mutex> lock(ChunkMutex());
  return Chunks().size() * kRegion;
}

// A decode takes blocks by the hundred thousand: the common case (a block in the thread's own
// list) is kept to a few instructions and no saved registers, the rest goes out of line.
void* Allocate(size_t size) {
  const int c = ClassOf(size);
  if (__builtin_expect(c < 0, 0)) return ::operator new(size);
  ThreadLists& t = t_lists;
  if (__builtin_expect(t.ended, 0)) return TakeFromDepotOrChunk(c);
  Batch& list = t.current[c];
  if (__builtin_expect(!list.head, 0)) return RefillAndTake(c);
  return TakeFirst(list, c);
}

// Frees beyond the thread's own list: a thread's first, a full list, a thread that has ended.
__attribute__((noinline)) void FreeSlow(FreeBlock* b, int c) noexcept {
  ThreadLists& t = t_lists;
  if (t.ended) {
    OneToDepot(c, b);
    return;
  }
  if (!t.registered) WatchThreadExit();
  if (t.current[c].count >= kBatch) {
    ToDepot(c, t.spare[c]);
    t.spare[c] = t.current[c];
    t.current[c] = Batch{};
  }
  b->next = t.current[c].head;
  t.current[c].head = b;
  ++t.current[c].count;
}

void Free(void* p, size_t size) noexcept {
  const int c = ClassOf(size);
  if (__builtin_expect(c < 0, 0)) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  ThreadLists& t = t_lists;
  Batch& list = t.current[c];
  if (__builtin_expect(!t.registered || t.ended || list.count >= kBatch, 0)) return FreeSlow(b, c);
  b->next = list.head;
  list.head = b;
  ++list.count;
}
#else
bool OwnBlocks() { return false; }
size_t ReservedBytes() { return 0; }
void* Allocate(size_t size) { return ::operator new(size); }
void Free(void* p, size_t) noexcept { ::operator delete(p); }
#endif

}  // namespace csonblocks
