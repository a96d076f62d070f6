// The gzip readers over arbitrary bytes and text: data or InvalidDataError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/crypto/CCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  try {
    CCompression::DecompressGzip(bytes);
  } catch (const CCompression::InvalidDataError&) {
  }
  try {
    CCompression::DecompressDeflate(bytes);
  } catch (const CCompression::InvalidDataError&) {
  }
  try {
    CCompression::GZipDecompressString(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const CCompression::InvalidDataError&) {
  }
  return 0;
}
