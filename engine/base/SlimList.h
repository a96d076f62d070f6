#pragma once
// A list in one pointer: null while it has never held anything, else one block with the size
// and capacity in front of the items. Rows of the design tables carry many lists that are empty
// or short (tags, stage ids, condition objects, dialogs); as std::vector each costs a 24-byte
// header even when empty. A list filled while a table's part is read lives with the table: its
// block is packed into the row pool (engine/base/RowPool.h), elsewhere it is a heap block. It
// offers the part of std::vector that the record mappings and their callers use, and the mappings
// treat it as a list.
#include "engine/base/ListAccess.h"
#include "engine/base/RowPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class SlimList : public ListAccess<SlimList<T>, T> {
 public:
  using Base = ListAccess<SlimList<T>, T>;
  using Base::back;
  using Base::begin;
  using Base::end;

  SlimList() noexcept = default;
  SlimList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
  explicit SlimList(size_t count) { resize(count); }
  SlimList(size_t count, const T& value) { resize(count, value); }
  template <class It>
    requires(!std::is_integral_v<It>)
  SlimList(It first, It last) {
    assign(first, last);
  }
  SlimList(const std::vector<T>& items) { assign(items.begin(), items.end()); }
  SlimList(const SlimList& other) { assign(other.begin(), other.end()); }
  SlimList(SlimList&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  SlimList& operator=(const SlimList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SlimList& operator=(SlimList&& other) noexcept {
    if (this != &other) {
      Free();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  SlimList& operator=(std::initializer_list<T> items) {
    assign(items.begin(), items.end());
    return *this;
  }
  ~SlimList() {
    // Checked here rather than on the class, so that a record may hold a list of its own kind.
    static_assert(std::is_nothrow_move_constructible_v<T>, "items move when the list grows");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "items sit in a plain heap block or the row pool");
    Free();
  }

  template <class It>
  void assign(It first, It last) {
    clear();
    reserve(static_cast<size_t>(std::distance(first, last)));
    for (; first != last; ++first) push_back(*first);
  }

  size_t size() const noexcept { return h_ ? h_->size : 0; }
  size_t capacity() const noexcept { return h_ ? h_->cap : 0; }
  static constexpr size_t max_size() noexcept { return UINT32_MAX / sizeof(T); }
  T* data() noexcept { return h_ ? Items(h_) : nullptr; }
  const T* data() const noexcept { return h_ ? Items(h_) : nullptr; }

  // Room for exactly n items (no slack): table lists are filled once, at their final size.
  void reserve(size_t n) {
    if (n > capacity()) Reallocate(n);
  }
  void shrink_to_fit() {
    if (size() == 0)
      Free();
    else if (size() < capacity())
      Reallocate(size());
  }

  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    const size_t n = size();
    if (n < capacity()) {
      T* p = ::new (static_cast<void*>(Items(h_) + n)) T(std::forward<Args>(args)...);
      ++h_->size;
      return *p;
    }
    // The new item is made before the old ones move: args may refer to one of them.
    Head* fresh = Allocate(GrownCapacity(n + 1));
    T* p;
    try {
      p = ::new (static_cast<void*>(Items(fresh) + n)) T(std::forward<Args>(args)...);
    } catch (...) {
      rowpool::Free(fresh);  // the list stays as it was
      throw;
    }
    MoveItemsTo(fresh);
    fresh->size = static_cast<uint32_t>(n + 1);
    return *p;
  }
  void pop_back() noexcept {
    std::destroy_at(&back());
    --h_->size;
  }
  void resize(size_t n) { ResizeWith(n, [](T* p) { ::new (static_cast<void*>(p)) T(); }); }
  void resize(size_t n, const T& value) {
    if (n > capacity() && size() > 0 && &value >= begin() && &value < end()) {
      T copy(value);  // value is one of the items, which move when the block grows
      resize(n, copy);
      return;
    }
    ResizeWith(n, [&](T* p) { ::new (static_cast<void*>(p)) T(value); });
  }
  // Keeps the block, as std::vector keeps its capacity.
  void clear() noexcept {
    if (!h_) return;
    std::destroy(begin(), end());
    h_->size = 0;
  }
  T* erase(const T* first, const T* last) {
    T* f = begin() + (first - begin());
    const size_t removed = static_cast<size_t>(last - first);
    if (removed == 0) return f;
    T* newEnd = std::move(f + removed, end(), f);
    std::destroy(newEnd, end());
    h_->size -= static_cast<uint32_t>(removed);
    return f;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* insert(const T* at, T v) {
    const size_t i = static_cast<size_t>(at - begin());
    emplace_back(std::move(v));
    std::rotate(begin() + i, end() - 1, end());
    return begin() + i;
  }

 private:
  struct Head {
    uint32_t size;
    uint32_t cap;
  };
  static constexpr size_t kItemsAt = (sizeof(Head) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr size_t kBlockAlign = alignof(T) > alignof(Head) ? alignof(T) : alignof(Head);

  static T* Items(Head* h) noexcept { return reinterpret_cast<T*>(reinterpret_cast<char*>(h) + kItemsAt); }
  static Head* Allocate(size_t cap) {
    if (cap > max_size()) throw std::length_error("SlimList");
    Head* h = static_cast<Head*>(rowpool::AllocateBlock(kItemsAt + cap * sizeof(T), kBlockAlign));
    h->size = 0;
    h->cap = static_cast<uint32_t>(cap);
    return h;
  }
  size_t GrownCapacity(size_t atLeast) const { return std::max(atLeast, capacity() * 2); }
  // Moves the items into fresh (whose size the caller sets) and frees the old block.
  void MoveItemsTo(Head* fresh) noexcept {
    if (h_) {
      std::uninitialized_move(begin(), end(), Items(fresh));
      std::destroy(begin(), end());
      rowpool::Free(h_);
    }
    h_ = fresh;
  }
  void Reallocate(size_t cap) {
    const size_t n = size();
    Head* fresh = Allocate(cap);
    MoveItemsTo(fresh);
    fresh->size = static_cast<uint32_t>(n);
  }
  template <class Make>
  void ResizeWith(size_t n, Make make) {
    const size_t old = size();
    if (n <= old) {
      if (h_) {
        std::destroy(begin() + n, end());
        h_->size = static_cast<uint32_t>(n);
      }
      return;
    }
    reserve(n);
    for (size_t i = old; i < n; ++i) {
      make(Items(h_) + i);
      ++h_->size;
    }
  }
  void Free() noexcept {
    if (!h_) return;
    std::destroy(begin(), end());
    rowpool::Free(h_);
    h_ = nullptr;
  }

  Head* h_ = nullptr;
};

}  // namespace engine

// The record mappings treat it as a list (refilled in place when read into an existing record).
#include "engine/base/RecordFields.h"

namespace record {
template <class U>
struct SequenceTraits<engine::SlimList<U>> {
  static constexpr bool list = true;
  static constexpr bool array = false;
  using Item = U;
};
}  // namespace record
