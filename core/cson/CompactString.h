#pragma once
// A text in 16 bytes: up to 14 bytes sit inline, longer texts in one heap block of their exact
// size. Most element texts of design data (ids, names of kinds, asset ids) are short.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CompactString {
 public:
  static constexpr size_t kInline = 14;

  CompactString() noexcept { b_[kTag] = 0; }
  CompactString(const CompactString& other) : CompactString() { assign(other.view()); }
  CompactString& operator=(const CompactString& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  ~CompactString() { Release(); }

  std::string_view view() const noexcept {
    if (OnHeap()) return std::string_view(HeapPtr(), HeapSize());
    return std::string_view(b_, static_cast<size_t>(static_cast<unsigned char>(b_[kTag])));
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  size_t size() const noexcept { return OnHeap() ? HeapSize() : static_cast<unsigned char>(b_[kTag]); }
  bool empty() const noexcept { return size() == 0; }

  void assign(std::string_view text) {
    if (text.size() <= kInline) {
      Release();
      std::memcpy(b_, text.data(), text.size());
      b_[kTag] = static_cast<char>(text.size());
      return;
    }
    char* p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    Release();
    uint32_t n = static_cast<uint32_t>(text.size());
    std::memcpy(b_, &p, sizeof p);
    std::memcpy(b_ + 8, &n, sizeof n);
    b_[kTag] = static_cast<char>(kHeapTag);
  }
  void clear() noexcept {
    Release();
    b_[kTag] = 0;
  }

 private:
  static constexpr size_t kTag = 15;
  static constexpr unsigned char kHeapTag = 0xFF;
  bool OnHeap() const noexcept { return static_cast<unsigned char>(b_[kTag]) == kHeapTag; }
  char* HeapPtr() const noexcept {
    char* p;
    std::memcpy(&p, b_, sizeof p);
    return p;
  }
  size_t HeapSize() const noexcept {
    uint32_t n;
    std::memcpy(&n, b_ + 8, sizeof n);
    return n;
  }
  void Release() noexcept {
    if (OnHeap()) {
      delete[] HeapPtr();
      b_[kTag] = 0;
    }
  }

  alignas(8) char b_[16];
};
