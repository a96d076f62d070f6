/*
 * Checks the gzip helpers from both sides: what they write must read back unchanged, and what is
 * not a complete gzip stream must raise InvalidDataError. Streams that Compress cannot produce,
 * such as zlib-wrapped, raw or very large ones, are built with zlib directly. Most rejections are
 * tried on both readers, as they share a loop but step through it in different block sizes. The
 * last test changes a bound for the whole process and has to put it back.
 */
#include "core/crypto/CCompression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/crypto/Base64.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A stream made by zlib directly with the given window bits (15: zlib wrapper, -15: raw deflate).
std::vector<uint8_t> Deflate(std::string_view s, int windowBits) {
  z_stream zs{};
  deflateInit2(&zs, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&zs, s.size()) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  zs.avail_in = static_cast<uInt>(s.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(CCompressionTest, StringRoundTrips) {
  // The explicit length 15 keeps the embedded NUL and the text after it, which a plain C string
  // would lose.
  for (std::string text : {std::string("a"), std::string("チームコード: 12345 / 中文"), std::string(100000, 'x'),
                           std::string("line\nbreak\0null", 15)}) {
    std::string packed = CCompression::GZipCompressString(text);
    EXPECT_FALSE(packed.empty());
    EXPECT_EQ(CCompression::GetStringByDataset(text), packed);
    EXPECT_EQ(CCompression::GZipDecompressString(packed), text);
  }
  EXPECT_EQ(CCompression::GZipCompressString(""), "");
  EXPECT_EQ(CCompression::GZipDecompressString(""), "");
}

TEST(CCompressionTest, CompressWritesGzipThatBothReadersRead) {
  std::string big;
  // Gives over 90 KB of varied digits, so the output spans several blocks even for the reader with
  // 40960-byte blocks.
  for (int i = 0; i < 20000; ++i) big += std::to_string(i * 7919 % 10007) + ",";
  auto packed = CCompression::Compress(Bytes(big));
  // A gzip stream has at least a 10-byte header and an 8-byte trailer.
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(packed[0], 0x1f);
  EXPECT_EQ(packed[1], 0x8b);
  EXPECT_EQ(CCompression::DecompressGzip(packed), Bytes(big));
  EXPECT_EQ(CCompression::DecompressDeflate(packed), Bytes(big));
  // Empty input still makes a full stream, which reads back as no bytes.
  EXPECT_EQ(CCompression::DecompressGzip(CCompression::Compress({})), std::vector<uint8_t>{});
}

TEST(CCompressionTest, RejectsWhatIsNotGzip) {
  std::string text = "some text that is long enough to compress, some text that is long enough";
  auto gz = CCompression::Compress(Bytes(text));
  // Takes away the 8-byte trailer and the last 2 bytes of the compressed data.
  std::vector<uint8_t> truncated(gz.begin(), gz.end() - 10);
  std::vector<uint8_t> damaged = gz;
  // The trailer is 4 CRC bytes followed by 4 length bytes, so size - 5 in the next line is the
  // last CRC byte.
  damaged[damaged.size() / 2] ^= 0xff;
  damaged[damaged.size() - 5] ^= 0xff;  // the CRC as well
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  // With empty input the first inflate call can make no progress, which zlib reports as an error,
  // so the reader throws instead of returning an empty result.
  for (const auto& c : std::vector<Case>{
           {"empty", {}},
           {"garbage", Bytes("definitely not gzip")},
           {"zlib stream", Deflate(text, 15)},
           {"raw deflate", Deflate(text, -15)},
           {"truncated", truncated},
           {"header only", std::vector<uint8_t>(gz.begin(), gz.begin() + 10)},
           {"damaged", damaged},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(CCompression::DecompressGzip(c.data), CCompression::InvalidDataError);
    EXPECT_THROW(CCompression::DecompressDeflate(c.data), CCompression::InvalidDataError);
  }
  // This text fails in the Base64 layer and the next one only in the gzip layer, yet callers see
  // one exception type.
  EXPECT_THROW(CCompression::GZipDecompressString("%%%"), CCompression::InvalidDataError);
  EXPECT_THROW(CCompression::GZipDecompressString(base64::Encode(Bytes("nope"))), CCompression::InvalidDataError);
}

TEST(CCompressionTest, OutputIsCapped) {
  // 300 MB of zeros compress to about 1 MB; reading them stops at the cap (both readers share the
  // loop; the one with the larger blocks keeps the test quick).
  z_stream zs{};
  deflateInit2(&zs, 1, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> zeros(1 << 20, 0), out;
  std::vector<uint8_t> chunk(1 << 16);
  for (int i = 0; i < 300; ++i) {
    zs.next_in = zeros.data();
    zs.avail_in = static_cast<uInt>(zeros.size());
    // Only the last of the 300 pieces finishes the stream; the earlier ones leave it open for more
    // input.
    int flush = i == 299 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled chunk may mean that more output is waiting, so deflate is called again
    // until it leaves room.
    do {
      zs.next_out = chunk.data();
      zs.avail_out = static_cast<uInt>(chunk.size());
      deflate(&zs, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  // No payload is named, so the 16 MB reply bound applies: 409 blocks of 40960 bytes still fit,
  // and the 410th brings the output to 16793600 bytes and is refused.
  EXPECT_THROW(CCompression::DecompressDeflate(out), CCompression::InvalidDataError);
}

}  // namespace

namespace {
// Compresses in one call, which works because the output buffer is sized by deflateBound for the
// whole input.
std::vector<uint8_t> ZerosGzip(size_t bytes) {
  z_stream zs{};
  deflateInit2(&zs, 1, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> zeros(bytes, 0), out(deflateBound(&zs, static_cast<uLong>(bytes)));
  zs.next_in = zeros.data();
  zs.avail_in = static_cast<uInt>(zeros.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}
}  // namespace

// Each kind of stream is refused once it passes the bound its caller expects.
TEST(CCompressionTest, BoundsFollowWhatTheCallerExpects) {
  using P = CCompression::EPayload;
  // 20 MB lies between the reply bound of 16 MB and the cache file bound of 64 MB, so the same
  // stream is refused as one and accepted as the other.
  auto twentyMB = ZerosGzip(size_t{20} << 20);
  EXPECT_THROW(CCompression::DecompressGzip(twentyMB), CCompression::InvalidDataError) << "a reply is at most 16 MB";
  EXPECT_EQ(CCompression::DecompressDeflate(twentyMB, P::CacheFile).size(), size_t{20} << 20);

  // Kept so that the bound can be restored below; otherwise later tests in this process would run
  // with 4096 bytes.
  const size_t before = CCompression::MaxInflated(P::CacheFile);
  CCompression::SetMaxInflated(P::CacheFile, 4096);
  EXPECT_THROW(CCompression::DecompressGzip(ZerosGzip(5000), P::CacheFile), CCompression::InvalidDataError);
  // Exactly at the bound: four blocks of 1024 bytes reach 4096 without passing it, while the 5000
  // bytes above pass it in the fifth.
  EXPECT_EQ(CCompression::DecompressGzip(ZerosGzip(4096), P::CacheFile).size(), 4096u);
  CCompression::SetMaxInflated(P::CacheFile, before);
  EXPECT_EQ(CCompression::MaxInflated(P::CacheFile), before);
  // Changing the bound for cache files leaves the one for table parts alone.
  EXPECT_EQ(CCompression::MaxInflated(P::TablePart), size_t{64} << 20);
}
