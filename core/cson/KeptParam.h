#pragma once
// The parameter object of a design-table row, kept as its checked stored bytes until it is first
// read. Tables hold tens of thousands of parameter objects of which a session reads few: kept so,
// one costs a pointer in its row and one heap block of its bytes (and 8 bytes of counts), and no
// CSON at all.
//
// It behaves as the shared handle it stands for: reading it (->, *, Object(), the conversion to
// const std::shared_ptr<CSON>&) makes the object once and hands out that same object every time
// after, so writes through it stay; copies share one object, as copied handles do; assigning a
// handle replaces it. The first read may come from two threads at once (a reader and a worker
// writing a saved battle): the object is made under a lock and published with release/acquire.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

class CSON;

class KeptParam {
 public:
  KeptParam() noexcept = default;
  KeptParam(std::nullptr_t) noexcept {}
  // Holds a made object (none for null).
  KeptParam(std::shared_ptr<CSON> made);
  KeptParam(const KeptParam& other) noexcept : cell_(other.cell_) {
    if (cell_) cell_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  KeptParam(KeptParam&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
  KeptParam& operator=(const KeptParam& other) noexcept {
    KeptParam(other).swap(*this);
    return *this;
  }
  KeptParam& operator=(KeptParam&& other) noexcept {
    KeptParam(std::move(other)).swap(*this);
    return *this;
  }
  KeptParam& operator=(std::shared_ptr<CSON> made);
  KeptParam& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~KeptParam() { Release(); }

  // An empty object, made when first read.
  static KeptParam Empty();
  // Checks a stored message and keeps its bytes; false, and this unchanged, when the message is
  // truncated or corrupt.
  bool AssignStored(const void* data, size_t size);

  explicit operator bool() const noexcept { return cell_ != nullptr; }
  // True once the object has been made (or was given made); false while only bytes are kept.
  bool Made() const noexcept { return cell_ && (cell_->word.load(std::memory_order_acquire) & kPending) == 0; }

  // The object, made from the kept bytes on the first read; null when none.
  const std::shared_ptr<CSON>& Object() const {
    if (!cell_) return Null();
    if (__builtin_expect((cell_->word.load(std::memory_order_acquire) & kPending) != 0, 0)) Make();
    return cell_->made();
  }
  operator const std::shared_ptr<CSON>&() const { return Object(); }
  CSON* get() const { return Object().get(); }
  CSON* operator->() const { return Object().get(); }
  CSON& operator*() const { return *Object(); }

  // Appends the stored message: the kept bytes unchanged while the object is unread, else the
  // object's stored form. Nothing for none.
  void AppendStored(std::string& out) const;

  void reset() noexcept { KeptParam().swap(*this); }
  void swap(KeptParam& other) noexcept { std::swap(cell_, other.cell_); }

  friend bool operator==(const KeptParam& a, std::nullptr_t) noexcept { return a.cell_ == nullptr; }
  // Same object: copies of one kept object are equal without reading it.
  friend bool operator==(const KeptParam& a, const KeptParam& b) {
    return a.cell_ == b.cell_ || (a.cell_ && b.cell_ && a.Object() == b.Object());
  }
  friend bool operator==(const KeptParam& a, const std::shared_ptr<CSON>& b) { return a.Object() == b; }

 private:
  static constexpr uint32_t kPending = 1u << 31;  // the bytes are not read yet
  // One heap block: the counts, then the kept bytes while pending, or the made object in their
  // place once read (the bytes are no longer needed then). The room after the counts is never
  // smaller than the handle, so a cell costs its bytes and 8 more.
  struct Cell {
    std::atomic<uint32_t> refs{1};
    std::atomic<uint32_t> word{0};  // kPending | byte count
    alignas(std::shared_ptr<CSON>) unsigned char room[sizeof(std::shared_ptr<CSON>)];
    const char* bytes() const { return reinterpret_cast<const char*>(room); }
    size_t size() const { return word.load(std::memory_order_relaxed) & ~kPending; }
    std::shared_ptr<CSON>& made() { return *std::launder(reinterpret_cast<std::shared_ptr<CSON>*>(room)); }
    const std::shared_ptr<CSON>& made() const {
      return *std::launder(reinterpret_cast<const std::shared_ptr<CSON>*>(room));
    }
  };
  static_assert(sizeof(Cell) == 24 && offsetof(Cell, room) == 8);

  static const std::shared_ptr<CSON>& Null();
  static Cell* NewCell(std::string_view bytes, bool pending);
  void Make() const;
  void Release() noexcept {
    if (cell_ && cell_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(cell_);
  }
  static void Free(Cell* cell) noexcept;

  Cell* cell_ = nullptr;
};
