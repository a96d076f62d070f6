/*
 * Puts a checked header before a body and takes it off again. Seal writes the fields in the order
 * Open reads them, at offsets 0, 4, 8 and 12, and both run the body through the same Crc32. Open
 * goes from the cheap checks to the checksum and sets body only when all have passed.
 */
#include "engine/base/CheckedFrame.h"

#include <zlib.h>

#include <algorithm>

namespace engine {
namespace {

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t GetU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

uint32_t CheckedFrame::Crc32(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt: feed large inputs in slices.
  while (!bytes.empty()) {
    // A slice of 2^30 bytes fits a 32-bit uInt. The running crc is handed on, so the slices give
    // the same result as one pass.
    size_t n = std::min<size_t>(bytes.size(), size_t{1} << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n));
    bytes.remove_prefix(n);
  }
  return static_cast<uint32_t>(crc);
}

std::string CheckedFrame::Seal(std::string_view magic, uint32_t version, std::string_view body) {
  std::string out;
  out.reserve(kHeaderSize + body.size());
  out.append(magic.substr(0, 4));
  // A shorter magic is filled with zero bytes, which keeps the version at offset 4.
  out.resize(4, '\0');
  PutU32(out, version);
  PutU32(out, static_cast<uint32_t>(body.size()));
  PutU32(out, Crc32(body));
  out.append(body);
  return out;
}

bool CheckedFrame::HasMagic(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= 4 && magic.size() >= 4 && bytes.substr(0, 4) == magic.substr(0, 4);
}

bool CheckedFrame::Open(std::string_view bytes, std::string_view magic, uint32_t version, std::string_view& body,
                        std::string& error) {
  // The size test comes first: it keeps the header reads below in bounds and the length
  // subtraction from wrapping.
  if (bytes.size() < kHeaderSize || !HasMagic(bytes, magic)) {
    error = "not a " + std::string(magic.substr(0, 4)) + " file";
    return false;
  }
  if (uint32_t v = GetU32(bytes, 4); v != version) {
    error = "unsupported version " + std::to_string(v);
    return false;
  }
  uint64_t length = GetU32(bytes, 8);
  if (length != bytes.size() - kHeaderSize) {
    error = "length " + std::to_string(bytes.size() - kHeaderSize) + " where the header states " + std::to_string(length);
    return false;
  }
  std::string_view rest = bytes.substr(kHeaderSize);
  if (Crc32(rest) != GetU32(bytes, 12)) {
    error = "checksum mismatch";
    return false;
  }
  // A view into the caller's bytes, not a copy, so those bytes must outlive it.
  body = rest;
  return true;
}

}  // namespace engine
