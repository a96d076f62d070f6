#pragma once
// Bytes owned in one heap block with their length in front, behind a single pointer: the
// stored-form fields of unknown numbers of an object, or a whole message kept to be read later.
#include <cstdint>
#include <cstring>
#include <string_view>

class KeptBytes {
 public:
  KeptBytes() = default;
  KeptBytes(const KeptBytes&) = delete;
  KeptBytes& operator=(const KeptBytes&) = delete;
  KeptBytes(KeptBytes&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  KeptBytes& operator=(KeptBytes&& other) noexcept {
    if (this != &other) {
      delete[] p_;
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  ~KeptBytes() { delete[] p_; }

  bool empty() const { return p_ == nullptr; }
  size_t size() const {
    if (!p_) return 0;
    uint32_t n;
    std::memcpy(&n, p_, sizeof n);
    return n;
  }
  const char* data() const { return p_ ? p_ + sizeof(uint32_t) : nullptr; }
  std::string_view view() const { return p_ ? std::string_view(data(), size()) : std::string_view(); }

  // Keeps a copy of the bytes (nothing for none). At most 4 GB, which the stored form never nears.
  void assign(std::string_view bytes) {
    char* q = nullptr;
    if (!bytes.empty()) {
      q = new char[sizeof(uint32_t) + bytes.size()];
      uint32_t n = static_cast<uint32_t>(bytes.size());
      std::memcpy(q, &n, sizeof n);
      std::memcpy(q + sizeof n, bytes.data(), bytes.size());
    }
    delete[] p_;
    p_ = q;
  }
  void reset() {
    delete[] p_;
    p_ = nullptr;
  }

 private:
  char* p_ = nullptr;
};
