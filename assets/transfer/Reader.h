#pragma once
// Reads typed values back from a byte block in the binary record format (see ISerializable.h).
// The block is not copied: it must outlive the reader. Any read past the end raises
// std::out_of_range.
#include <cstdint>
#include <span>

#include "assets/transfer/ISerializable.h"

class Reader final : public IReader {
 public:
  explicit Reader(std::span<const uint8_t> buffer) : _buffer(buffer) {}

  bool ReadBool() override;
  int8_t ReadSbyte() override;
  uint8_t ReadByte() override;
  int16_t ReadShort() override;
  uint16_t ReadUShort() override;
  int32_t ReadInt() override;
  uint32_t ReadUInt() override;
  int64_t ReadLong() override;
  uint64_t ReadULong() override;
  float ReadFloat() override;
  double ReadDouble() override;
  char16_t ReadChar() override;
  std::optional<std::string> ReadString() override;
  std::optional<std::vector<uint8_t>> ReadBytes() override;
  engine::Vector2 ReadVector2() override;
  engine::Vector3 ReadVector3() override;
  engine::Vector4 ReadVector4() override;
  size_t Remaining() const override { return _buffer.size() - static_cast<size_t>(_offset); }
  int32_t Offset() const { return _offset; }

 private:
  template <class T>
  T Get();
  const uint8_t* Take(size_t n);

  std::span<const uint8_t> _buffer;
  int32_t _offset = 0;
};
