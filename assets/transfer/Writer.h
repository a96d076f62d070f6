#pragma once
// Appends typed values to a growing buffer in the binary record format (see ISerializable.h).
// The buffer starts at DefaultLength and doubles whenever an append would fill it, so it always
// keeps a free byte; Clean() keeps it for reuse, so a reused writer allocates nothing once warm.
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "assets/transfer/ISerializable.h"

class Writer final : public IWriter {
 public:
  static constexpr int32_t DefaultLength = 2048;

  Writer();
  using IWriter::Write;
  void Write(bool v) override;
  void Write(int8_t v) override;
  void Write(uint8_t v) override;
  void Write(int16_t v) override;
  void Write(uint16_t v) override;
  void Write(int32_t v) override;
  void Write(uint32_t v) override;
  void Write(int64_t v) override;
  void Write(uint64_t v) override;
  void Write(float v) override;
  void Write(double v) override;
  void Write(char16_t v) override;
  void Write(std::string_view text) override;
  void WriteNullString() override;
  void WriteBytes(std::span<const uint8_t> bytes) override;
  void WriteNullBytes() override;

  // The bytes written so far as a new block; the size becomes 0. With release the buffer is
  // dropped too (a later write starts a fresh one).
  std::vector<uint8_t> Finish(bool release = false);
  // Size 0, buffer kept.
  void Clean() { size_ = 0; }
  // Writes the bytes so far to the stream and returns their count; the size stays.
  int32_t Write(std::ostream& out) const;

  std::span<const uint8_t> Data() const { return {buffer_.get(), static_cast<size_t>(size_)}; }
  int32_t Size() const { return size_; }
  int32_t Capacity() const { return capacity_; }

 private:
  void Reserve(size_t n);
  void Put(const void* data, size_t n);

  std::unique_ptr<uint8_t[]> buffer_;
  int32_t capacity_ = 0;
  int32_t size_ = 0;
};
