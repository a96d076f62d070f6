/*
 * Packs bytes into gzip with zlib and unpacks them under a size bound chosen by the kind of
 * payload. Both decompressing methods share one loop, which grows its output block by block and
 * checks the bound after each block. The string methods add a Base64 layer around this and report
 * bad Base64 as the same InvalidDataError as bad gzip. The bounds are shared by the whole process.
 */
#include "core/crypto/CCompression.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>

#include "core/crypto/Base64.h"
#include "core/text/Utf16.h"

namespace {

// Indexed by the numeric value of EPayload, so a new payload kind needs an entry here at the same
// position.
std::atomic<size_t> g_bounds[3] = {size_t{16} << 20, size_t{64} << 20, size_t{64} << 20};

// The bound is inclusive: with 4096, an output of 4096 bytes passes and 4097 is refused. Every
// throw after the start calls inflateEnd first, since z_stream has no destructor to free zlib's
// state.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, size_t blockSize, size_t bound) {
  z_stream zs{};
  // 16 + 15: a gzip wrapper only, the largest window.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw CCompression::InvalidDataError("inflate could not start");
  std::vector<uint8_t> out;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // Each block is inflated straight onto the end of the output.
    size_t used = out.size();
    if (used > bound) {
      inflateEnd(&zs);
      throw CCompression::InvalidDataError("The decompressed data exceed the size limit.");
    }
    // Never more than one block past the bound.
    if (out.capacity() < used + blockSize) out.reserve(std::min(std::max(2 * out.capacity(), used + blockSize), bound + blockSize));
    out.resize(used + blockSize);
    zs.next_out = out.data() + used;
    zs.avail_out = static_cast<uInt>(blockSize);
    rc = inflate(&zs, Z_NO_FLUSH);
    size_t got = blockSize - zs.avail_out;
    out.resize(used + got);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      // Z_BUF_ERROR here means the input ended before the stream did.
      inflateEnd(&zs);
      throw CCompression::InvalidDataError(zs.msg ? zs.msg : "The gzip stream is truncated or invalid.");
    }
    if (out.size() > bound) {
      inflateEnd(&zs);
      throw CCompression::InvalidDataError("The decompressed data exceed the size limit.");
    }
    // All input is used and this call gave no output: a lone 10-byte gzip header ends here.
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
      inflateEnd(&zs);
      throw CCompression::InvalidDataError("The gzip stream is truncated.");
    }
  }
  inflateEnd(&zs);
  return out;
}

}  // namespace

std::vector<uint8_t> CCompression::Compress(const std::vector<uint8_t>& bytes) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate could not start");
  // With room for the worst case, a single deflate call with Z_FINISH can complete the stream, and
  // any result but Z_STREAM_END is a failure.
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32);
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(zs.total_out);
  return out;
}

size_t CCompression::MaxInflated(EPayload payload) {
  return g_bounds[static_cast<size_t>(payload)].load(std::memory_order_relaxed);
}

void CCompression::SetMaxInflated(EPayload payload, size_t bytes) {
  // A request for 0 becomes 1, and one above 256 MB becomes 256 MB.
  g_bounds[static_cast<size_t>(payload)].store(std::clamp<size_t>(bytes, 1, kMaxDecompressedSize), std::memory_order_relaxed);
}

std::vector<uint8_t> CCompression::DecompressGzip(const std::vector<uint8_t>& bytes, EPayload payload) {
  return Inflate(bytes, 1024, MaxInflated(payload));
}
std::vector<uint8_t> CCompression::DecompressDeflate(const std::vector<uint8_t>& bytes, EPayload payload) {
  // Differs from DecompressGzip only in the block size, so large outputs take fewer rounds.
  return Inflate(bytes, 40960, MaxInflated(payload));
}

std::string CCompression::GZipCompressString(std::string_view text) {
  // Empty text stays empty in both directions, whereas Compress turns empty input into a real gzip
  // stream.
  if (text.empty()) return {};
  std::vector<uint8_t> bytes(text.begin(), text.end());
  return base64::Encode(Compress(bytes));
}

std::string CCompression::GZipDecompressString(std::string_view base64Text, EPayload payload) {
  if (base64Text.empty()) return {};
  std::vector<uint8_t> packed;
  try {
    packed = base64::Decode(base64Text);
  } catch (const base64::FormatError& e) {
    throw InvalidDataError(e.what());
  }
  std::vector<uint8_t> plain = DecompressGzip(packed, payload);
  std::string_view utf8(reinterpret_cast<const char*>(plain.data()), plain.size());
  // The trip through UTF-16 replaces malformed UTF-8 instead of handing it on.
  return utf16::ToUtf8(utf16::FromUtf8(utf8));
}
