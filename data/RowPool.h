#pragma once
// Where the records of design-table parts are made while a part is decoded: packed one after the
// other into 64 KB chunks instead of one heap block each. A table holds tens of thousands of
// small records (rows, stages, levels of a branch) that live and die together with the table;
// each as its own heap block pays a header and the heap's rounding, some 16 bytes a record. A
// chunk counts the records made in it and is given back once the last one is freed, on whatever
// thread that happens; a record kept past its table keeps only its own chunk.
#include <cstddef>
#include <memory>
#include <new>

namespace rowpool {

// Records larger than this are made on the plain heap.
constexpr size_t kLargest = 4096;

// Room for size bytes aligned to align, in this thread's current chunk.
void* Allocate(size_t size, size_t align);
// Gives back room that Allocate handed out.
void Free(void* p) noexcept;
// Bytes of the chunks in use, all threads together (they are mapped apart from the heap, so the
// heap's own figures leave them out).
size_t ChunkBytes();

// Records made while one is alive on this thread come from the pool (see Make).
class Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};
bool Active();

// The allocator that puts a shared record and its counts into the pool.
template <class T>
struct Allocator {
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
