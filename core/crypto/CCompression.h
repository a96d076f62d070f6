#pragma once
// gzip (RFC 1952) of byte arrays, and of text carried as Base64.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CCompression {
 public:
  // Raised for data that is not a valid gzip stream (or text that is not Base64), and for output
  // beyond kMaxDecompressedSize, which no stream of this client comes near.
  struct InvalidDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  static constexpr size_t kMaxDecompressedSize = size_t{256} << 20;

  static std::string GZipCompressString(std::string_view text);
  static std::string GetStringByDataset(std::string_view text) { return GZipCompressString(text); }
  static std::string GZipDecompressString(std::string_view base64Text);
  static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> DecompressGzip(const std::vector<uint8_t>& bytes);
  // Also expects a gzip header and trailer: raw deflate and zlib streams are rejected.
  static std::vector<uint8_t> DecompressDeflate(const std::vector<uint8_t>& bytes);
};
