#pragma once
// A text in 16 bytes: up to 15 bytes sit inline, longer texts in one block of their exact size
// (packed into the row pool while a table's part is read, as the text lives with the table). Most texts of design data (names of kinds, asset ids, element texts) are short, and a
// record holding thousands of rows pays for every member's inline size, so this is half a
// std::string. Read it as a std::string_view; it never hands out a std::string reference, so
// nothing can keep a reference to a temporary copy.
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/RowPool.h"

class CompactString {
 public:
  static constexpr size_t kInline = 15;

  CompactString() noexcept { b_[kTag] = 0; }
  CompactString(std::string_view text) : CompactString() { assign(text); }  // NOLINT: a text reads as one
  CompactString(const std::string& text) : CompactString(std::string_view(text)) {}  // NOLINT
  CompactString(const char* text) : CompactString(std::string_view(text)) {}  // NOLINT
  CompactString(const CompactString& other) : CompactString() { assign(other.view()); }
  CompactString(CompactString&& other) noexcept {
    std::memcpy(b_, other.b_, sizeof b_);
    other.b_[kTag] = 0;
  }
  CompactString& operator=(const CompactString& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(b_, other.b_, sizeof b_);
      other.b_[kTag] = 0;
    }
    return *this;
  }
  CompactString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  CompactString& operator=(const std::string& text) { return *this = std::string_view(text); }
  CompactString& operator=(const char* text) { return *this = std::string_view(text); }
  ~CompactString() { Release(); }

  std::string_view view() const noexcept {
    if (OnHeap()) return std::string_view(HeapPtr(), HeapSize());
    return std::string_view(b_, static_cast<size_t>(static_cast<unsigned char>(b_[kTag])));
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  size_t size() const noexcept { return OnHeap() ? HeapSize() : static_cast<unsigned char>(b_[kTag]); }
  size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept { return OnHeap() ? HeapPtr() : b_; }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](size_t i) const noexcept { return data()[i]; }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
  size_t find(std::string_view part, size_t from = 0) const noexcept { return view().find(part, from); }

  void assign(std::string_view text) {
    if (text.size() <= kInline) {
      char copy[kInline];  // text may be a part of this one's own heap block
      if (!text.empty()) std::memcpy(copy, text.data(), text.size());
      Release();
      if (!text.empty()) std::memcpy(b_, copy, text.size());
      b_[kTag] = static_cast<char>(text.size());
      return;
    }
    char* p = static_cast<char*>(rowpool::AllocateBlock(text.size(), 1));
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

  friend bool operator==(const CompactString& a, const CompactString& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CompactString& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const CompactString& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const CompactString& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const CompactString& a, const CompactString& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const CompactString& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::strong_ordering operator<=>(const CompactString& a, const std::string& b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const CompactString& a, const char* b) noexcept {
    return a.view() <=> std::string_view(b);
  }
  friend std::string operator+(const std::string& a, const CompactString& b) {
    std::string out(a);
    out += b.view();
    return out;
  }
  friend std::string operator+(const char* a, const CompactString& b) { return std::string(a) + b; }
  friend std::string operator+(const CompactString& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
  }

 private:
  friend class OptionalCompactString;
  static constexpr size_t kTag = 15;
  static constexpr unsigned char kHeapTag = 0xFF;
  // Marks no text at all; only OptionalCompactString sets it, and reads nothing else then.
  static constexpr unsigned char kNullTag = 0xFE;
  bool IsNull() const noexcept { return static_cast<unsigned char>(b_[kTag]) == kNullTag; }
  void SetNull() noexcept {
    Release();
    b_[kTag] = static_cast<char>(kNullTag);
  }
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
      rowpool::Free(HeapPtr());
      b_[kTag] = 0;
    }
  }

  alignas(8) char b_[16];
};

// A text or none, in the same 16 bytes (the tag byte tells none apart): for stored texts whose
// absence differs from the empty text, held by thousands of records. Read it as an optional text:
// *v is its std::string_view, v->size() and the rest are the CompactString's.
class OptionalCompactString {
 public:
  OptionalCompactString() noexcept { text_.SetNull(); }
  OptionalCompactString(std::nullopt_t) noexcept : OptionalCompactString() {}  // NOLINT
  OptionalCompactString(std::string_view text) : text_(text) {}  // NOLINT: a text reads as one
  OptionalCompactString(const std::string& text) : text_(text) {}  // NOLINT
  OptionalCompactString(const char* text) : text_(text) {}  // NOLINT
  OptionalCompactString(const std::optional<std::string>& text) : OptionalCompactString() {  // NOLINT
    if (text) text_.assign(*text);
  }
  OptionalCompactString(const OptionalCompactString& other) : OptionalCompactString() { *this = other; }
  OptionalCompactString(OptionalCompactString&& other) noexcept : text_(std::move(other.text_)) { other.text_.SetNull(); }
  OptionalCompactString& operator=(const OptionalCompactString& other) {
    if (this == &other) return *this;
    if (other.has_value())
      text_.assign(other.text_.view());
    else
      text_.SetNull();
    return *this;
  }
  OptionalCompactString& operator=(OptionalCompactString&& other) noexcept {
    if (this != &other) {
      text_ = std::move(other.text_);
      other.text_.SetNull();
    }
    return *this;
  }
  OptionalCompactString& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  OptionalCompactString& operator=(std::string_view text) {
    text_.assign(text);
    return *this;
  }
  OptionalCompactString& operator=(const std::string& text) { return *this = std::string_view(text); }
  OptionalCompactString& operator=(const char* text) { return *this = std::string_view(text); }

  bool has_value() const noexcept { return !text_.IsNull(); }
  explicit operator bool() const noexcept { return has_value(); }
  void reset() noexcept { text_.SetNull(); }
  // The text; only while one is held.
  std::string_view operator*() const noexcept { return text_.view(); }
  const CompactString* operator->() const noexcept { return &text_; }
  std::string value_or(std::string_view fallback) const {
    return std::string(has_value() ? text_.view() : fallback);
  }
  std::optional<std::string> str() const {
    return has_value() ? std::optional<std::string>(text_.str()) : std::nullopt;
  }

  friend bool operator==(const OptionalCompactString& a, const OptionalCompactString& b) noexcept {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  friend bool operator==(const OptionalCompactString& a, std::nullopt_t) noexcept { return !a.has_value(); }
  friend bool operator==(const OptionalCompactString& a, std::string_view b) noexcept { return a.has_value() && *a == b; }
  friend bool operator==(const OptionalCompactString& a, const std::string& b) noexcept {
    return a == std::string_view(b);
  }
  friend bool operator==(const OptionalCompactString& a, const char* b) noexcept { return a == std::string_view(b); }

 private:
  CompactString text_;
};

template <>
struct std::hash<CompactString> {
  size_t operator()(const CompactString& s) const noexcept { return std::hash<std::string_view>{}(s.view()); }
};
