#pragma once
// The fields of unknown numbers that a stored record keeps byte for byte and writes back after
// its known ones. Nearly every record has none: an empty one is a single null pointer, so that
// the thousands of rows (and the level curves and baked records inside each) of a design table
// do not each carry an empty text.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class RecordExtension {
 public:
  RecordExtension() = default;
  RecordExtension(const RecordExtension& other) : bytes_(Copy(other)) {}
  RecordExtension(RecordExtension&&) noexcept = default;
  RecordExtension& operator=(const RecordExtension& other) {
    if (this != &other) bytes_ = Copy(other);
    return *this;
  }
  RecordExtension& operator=(RecordExtension&&) noexcept = default;

  bool empty() const { return !bytes_ || bytes_->empty(); }
  size_t size() const { return bytes_ ? bytes_->size() : 0; }
  std::string_view view() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
  // The bytes for appending, made on first need.
  std::string& Bytes() {
    if (!bytes_) bytes_ = std::make_unique<std::string>();
    return *bytes_;
  }
  void clear() { bytes_.reset(); }

  friend bool operator==(const RecordExtension& a, const RecordExtension& b) { return a.view() == b.view(); }
  friend bool operator==(const RecordExtension& a, std::string_view b) { return a.view() == b; }

 private:
  static std::unique_ptr<std::string> Copy(const RecordExtension& other) {
    return other.empty() ? nullptr : std::make_unique<std::string>(*other.bytes_);
  }
  std::unique_ptr<std::string> bytes_;
};
