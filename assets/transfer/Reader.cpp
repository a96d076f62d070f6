#include "assets/transfer/Reader.h"

#include <cstring>

const uint8_t* Reader::Take(size_t n) {
  if (n > Remaining()) throw std::out_of_range("Reader: read past the end of the block");
  const uint8_t* p = _buffer.data() + _offset;
  _offset += static_cast<int32_t>(n);
  return p;
}

template <class T>
T Reader::Get() {
  T v;
  std::memcpy(&v, Take(sizeof(T)), sizeof(T));
  return v;
}

bool Reader::ReadBool() { return *Take(1) != 0; }
int8_t Reader::ReadSbyte() { return Get<int8_t>(); }
uint8_t Reader::ReadByte() { return Get<uint8_t>(); }
int16_t Reader::ReadShort() { return Get<int16_t>(); }
uint16_t Reader::ReadUShort() { return Get<uint16_t>(); }
int32_t Reader::ReadInt() { return Get<int32_t>(); }
uint32_t Reader::ReadUInt() { return Get<uint32_t>(); }
int64_t Reader::ReadLong() { return Get<int64_t>(); }
uint64_t Reader::ReadULong() { return Get<uint64_t>(); }
float Reader::ReadFloat() { return Get<float>(); }
double Reader::ReadDouble() { return Get<double>(); }
char16_t Reader::ReadChar() { return Get<char16_t>(); }

std::optional<std::string> Reader::ReadString() {
  const int32_t n = ReadInt();
  if (n < 0) return std::nullopt;
  const uint8_t* p = Take(static_cast<size_t>(n));
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

std::optional<std::vector<uint8_t>> Reader::ReadBytes() {
  const int32_t n = ReadInt();
  if (n < 0) return std::nullopt;
  const uint8_t* p = Take(static_cast<size_t>(n));
  return std::vector<uint8_t>(p, p + n);
}

engine::Vector2 Reader::ReadVector2() {
  const float x = ReadFloat(), y = ReadFloat();
  return {x, y};
}
engine::Vector3 Reader::ReadVector3() {
  const float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
  return {x, y, z};
}
engine::Vector4 Reader::ReadVector4() {
  const float x = ReadFloat(), y = ReadFloat(), z = ReadFloat(), w = ReadFloat();
  return {x, y, z, w};
}
