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
  // beyond the bound of what the caller expects.
  struct InvalidDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // No bound may be set above this.
  static constexpr size_t kMaxDecompressedSize = size_t{256} << 20;

  // What a compressed stream holds, each with its own bound on the inflated size: a stream
  // that would inflate beyond it (a corrupt or hostile one) is refused as soon as it passes the
  // bound, so a refusal costs little memory.
  enum class EPayload : int32_t {
    Reply = 0,      // a server reply or form: 16 MB
    CacheFile = 1,  // a file of the local caches: 64 MB
    TablePart = 2,  // one part of a design table: 64 MB
  };
  static size_t MaxInflated(EPayload payload);
  // Sets a bound (clamped to 1 byte .. kMaxDecompressedSize), for the whole process.
  static void SetMaxInflated(EPayload payload, size_t bytes);

  static std::string GZipCompressString(std::string_view text);
  static std::string GetStringByDataset(std::string_view text) { return GZipCompressString(text); }
  static std::string GZipDecompressString(std::string_view base64Text, EPayload payload = EPayload::Reply);
  static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> DecompressGzip(const std::vector<uint8_t>& bytes, EPayload payload = EPayload::Reply);
  // Also expects a gzip header and trailer: raw deflate and zlib streams are rejected.
  static std::vector<uint8_t> DecompressDeflate(const std::vector<uint8_t>& bytes, EPayload payload = EPayload::Reply);
};
