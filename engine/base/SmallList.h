#pragma once
// A list of small plain numbers in 16 bytes: up to three 32-bit items (or six 16-bit ones) sit in
// the list itself, longer lists in one heap block of the size reserved. Design tables hold many
// short number lists per row (the levels and values of a stat curve, say); as std::vector each
// would cost a 24-byte header and a heap block of its own. It offers the part of std::vector that
// the record mappings and their callers use, and the mappings treat it as a list.
#include "engine/base/ListAccess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
class SmallList : public ListAccess<SmallList<T>, T> {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 4, "SmallList holds small plain numbers");

 public:
  using Base = ListAccess<SmallList<T>, T>;
  using Base::back;
  using Base::begin;
  using Base::end;

  static constexpr size_t kInline = 12 / sizeof(T);

  SmallList() noexcept = default;
  SmallList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
  explicit SmallList(size_t count, const T& value = T{}) { resize(count, value); }
  template <class It>
    requires(!std::is_integral_v<It>)
  SmallList(It first, It last) {
    assign(first, last);
  }
  SmallList(const std::vector<T>& items) { assign(items.begin(), items.end()); }
  SmallList(const SmallList& other) { assign(other.begin(), other.end()); }
  SmallList(SmallList&& other) noexcept { Steal(other); }
  SmallList& operator=(const SmallList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallList& operator=(SmallList&& other) noexcept {
    if (this != &other) {
      Free();
      Steal(other);
    }
    return *this;
  }
  SmallList& operator=(std::initializer_list<T> items) {
    assign(items.begin(), items.end());
    return *this;
  }
  ~SmallList() { Free(); }

  template <class It>
  void assign(It first, It last) {
    const size_t n = static_cast<size_t>(std::distance(first, last));
    clear();
    reserve(n);
    std::copy(first, last, data());
    SetSize(n);
  }

  size_t size() const noexcept { return word_ & kSizeMask; }
  size_t capacity() const noexcept { return OnHeap() ? HeapCapacity() : kInline; }
  static constexpr size_t max_size() noexcept { return kSizeMask; }
  T* data() noexcept { return OnHeap() ? HeapPtr() : reinterpret_cast<T*>(b_); }
  const T* data() const noexcept { return OnHeap() ? HeapPtr() : reinterpret_cast<const T*>(b_); }

  // Room for exactly n items (no slack): lists are mostly filled once, at their final size.
  void reserve(size_t n) {
    if (n <= capacity()) return;
    if (n > max_size()) throw std::length_error("SmallList::reserve");
    T* p = new T[n];
    const size_t count = size();
    if (count) std::memcpy(p, data(), count * sizeof(T));
    Free();
    std::memcpy(b_, &p, sizeof p);
    const uint32_t cap = static_cast<uint32_t>(n);
    std::memcpy(b_ + sizeof p, &cap, sizeof cap);
    word_ = static_cast<uint32_t>(count) | kHeapBit;
  }
  void shrink_to_fit() {}

  void push_back(const T& v) {
    if (size() == capacity()) Grow(size() + 1);
    data()[size()] = v;
    SetSize(size() + 1);
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void pop_back() noexcept { SetSize(size() - 1); }
  void resize(size_t n, const T& value = T{}) {
    if (n > size()) {
      reserve(n);
      std::fill(data() + size(), data() + n, value);
    }
    SetSize(n);
  }
  void clear() noexcept { SetSize(0); }
  T* erase(const T* first, const T* last) {
    T* f = data() + (first - data());
    const size_t removed = static_cast<size_t>(last - first);
    std::move(f + removed, end(), f);
    SetSize(size() - removed);
    return f;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* insert(const T* at, const T& v) {
    const size_t i = static_cast<size_t>(at - data());
    push_back(v);
    std::rotate(data() + i, end() - 1, end());
    return data() + i;
  }

 private:
  static constexpr uint32_t kHeapBit = 0x80000000u;
  static constexpr uint32_t kSizeMask = 0x7FFFFFFFu;

  bool OnHeap() const noexcept { return (word_ & kHeapBit) != 0; }
  T* HeapPtr() const noexcept {
    T* p;
    std::memcpy(&p, b_, sizeof p);
    return p;
  }
  size_t HeapCapacity() const noexcept {
    uint32_t cap;
    std::memcpy(&cap, b_ + sizeof(T*), sizeof cap);
    return cap;
  }
  void SetSize(size_t n) noexcept { word_ = (word_ & kHeapBit) | static_cast<uint32_t>(n); }
  void Grow(size_t atLeast) { reserve(std::max(atLeast, capacity() * 2)); }
  void Free() noexcept {
    if (OnHeap()) delete[] HeapPtr();
    word_ = 0;
  }
  void Steal(SmallList& other) noexcept {
    std::memcpy(b_, other.b_, sizeof b_);
    word_ = other.word_;
    other.word_ = 0;
  }

  alignas(8) unsigned char b_[12] = {};
  uint32_t word_ = 0;  // the size, and the top bit when the items are on the heap
};

}  // namespace engine
