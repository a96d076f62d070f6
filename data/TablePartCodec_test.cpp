/*
 * Runs the codec both ways: messages are encoded and decoded under a name, and spoiled parts must
 * come back as false with a reason. To spoil a part behind the cipher, Gzip recovers the bare
 * stream of a message, a test overwrites its last four bytes, and EncryptRaw wraps it again under
 * the digests of a name, so that decryption succeeds and the inflating step has to refuse.
 * GzipZeros supplies a stream too large for its part. One test lowers the table-part limit kept by
 * CCompression and must put it back before it ends.
 */
#include "data/TablePartCodec.h"

#include <gtest/gtest.h>

#include "core/crypto/CCompression.h"
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

TEST(TablePartCodec, RoundTripUnderThePartName) {
  // The literal is split after \x03 because a, b and c are hex digits and would otherwise join the
  // escape. The long text makes the output grow: it starts at 4096 bytes, doubles up to 65536,
  // then stops at 100001, one byte over the stated size.
  for (std::string message : {std::string(), std::string("\x0a\x03" "abc", 5), std::string(100000, 'x')}) {
    std::string stored = TablePartCodec::Encode(message, "_db_item_0");
    // The padding adds 1 to 16 bytes, so even an empty message is stored as whole blocks; Decode
    // refuses other sizes before it decrypts.
    EXPECT_EQ(stored.size() % 16, 0u);
    std::string back, error;
    ASSERT_TRUE(TablePartCodec::Decode(stored, "_db_item_0", back, error)) << error;
    EXPECT_EQ(back, message);
  }
}

// The table reader decodes into pages of their own: the same bytes, and the same refusals, as a text.
TEST(TablePartCodec, APageBufferReadsWhatATextReads) {
  std::string stored = TablePartCodec::Encode(std::string(5000, 'y'), "_db_buff_0");
  std::string flipped = stored;
  // In CBC a changed cipher byte garbles the whole block it lies in and flips the same bits in the
  // block after it.
  flipped[flipped.size() / 2] ^= 0x5a;
  struct Case {
    const char* what;
    std::string stored;
    std::string name;
  } cases[] = {
      {"empty message", TablePartCodec::Encode("", "p"), "p"},
      {"short message", TablePartCodec::Encode(std::string("\x0a\x03" "abc", 5), "p"), "p"},
      {"message of many pages", TablePartCodec::Encode(std::string(100000, 'x') + "end", "p"), "p"},
      {"wrong name", stored, "_db_buff_1"},
      {"corrupted middle", flipped, "_db_buff_0"},
      {"truncated", stored.substr(0, stored.size() - 16), "_db_buff_0"},
  };
  for (const auto& c : cases) {
    std::string text, textError, pageError;
    TablePartCodec::PageBuffer pages;
    const bool textRead = TablePartCodec::Decode(c.stored, c.name, text, textError);
    EXPECT_EQ(TablePartCodec::Decode(c.stored, c.name, pages, pageError), textRead) << c.what;
    // Both overloads share one template and differ in how the output gets its room, so the reasons
    // must agree word for word.
    EXPECT_EQ(pageError, textError) << c.what;
    // A refusal may leave part of the output behind, so the bytes are compared only after a
    // success.
    if (textRead) EXPECT_EQ(pages.view(), text) << c.what;
  }
  // Growing keeps the bytes and adds zeros, also into pages it had before.
  TablePartCodec::PageBuffer b;
  b.resize(3);
  std::memcpy(b.data(), "abc", 3);
  // Three bytes took one page of 4096; 10000 need three pages, 12288 bytes, so the buffer maps
  // anew and must carry "abc" over.
  b.resize(10000);
  EXPECT_EQ(b.view().substr(0, 3), "abc");
  EXPECT_EQ(b.view().substr(3), std::string(9997, '\0'));
  b.data()[5] = 'z';
  // Shrinking only moves the size, so the 'z' at index 5 is still in the page. Growing to 8 must
  // zero bytes 4 to 7, or it would show again.
  b.resize(4);
  b.resize(8);
  EXPECT_EQ(b.view(), std::string("abc\0\0\0\0\0", 8));
}

// A round trip would pass with any derivation used on both sides; this test pins the one that
// stored parts rely on. The name is not ASCII, so the digests run over its encoded bytes.
TEST(TablePartCodec, KeyAndIvComeFromDigestsOfTheName) {
  // Decrypt independently with SHA-256/MD5 of the name and check the gzip magic.
  std::string stored = TablePartCodec::Encode("hello", "名字");
  unsigned char key[32], iv[16];
  unsigned int n = 0;
  std::string name = "名字";
  EVP_Digest(name.data(), name.size(), key, &n, EVP_sha256(), nullptr);
  EVP_Digest(name.data(), name.size(), iv, &n, EVP_md5(), nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv), 1);
  std::string plain(stored.size() + 16, '\0');
  int a = 0, b = 0;
  ASSERT_EQ(EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &a,
                              reinterpret_cast<const unsigned char*>(stored.data()), static_cast<int>(stored.size())),
            1);
  ASSERT_EQ(EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + a, &b), 1);
  EVP_CIPHER_CTX_free(ctx);
  ASSERT_GE(a + b, 2);
  // The cast matters where char is signed: 0x8b would then compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(plain[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(plain[1]), 0x8b);
}

// Encrypts bytes as a part would be, without compressing them.
std::string EncryptRaw(const std::string& plain, const std::string& name) {
  unsigned char key[32], iv[16];
  unsigned int n = 0;
  EVP_Digest(name.data(), name.size(), key, &n, EVP_sha256(), nullptr);
  EVP_Digest(name.data(), name.size(), iv, &n, EVP_md5(), nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
  std::string out(plain.size() + 32, '\0');
  int a = 0, b = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &a, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  // The last block, with its padding, comes out only here. For a plain text of 20 bytes the update
  // writes 16 and this call 16 more, which gives 32.
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + a, &b);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(a + b));
  return out;
}

std::string Gzip(const std::string& message) {
  // Decrypting an encoded part gives the gzip stream back.
  std::string stored = TablePartCodec::Encode(message, "k");
  unsigned char key[32], iv[16];
  unsigned int n = 0;
  EVP_Digest("k", 1, key, &n, EVP_sha256(), nullptr);
  EVP_Digest("k", 1, iv, &n, EVP_md5(), nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
  std::string out(stored.size() + 16, '\0');
  int a = 0, b = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &a, reinterpret_cast<const unsigned char*>(stored.data()),
                    static_cast<int>(stored.size()));
  EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + a, &b);
  EVP_CIPHER_CTX_free(ctx);
  // Cutting to the decrypted length drops the padding, so the last four bytes are the gzip
  // trailer's length, which the tests overwrite by position.
  out.resize(static_cast<size_t>(a + b));
  return out;
}

TEST(TablePartCodec, AFalseSizeInTheGzipTrailerIsRefused) {
  const std::string message(20000, 'z');
  std::string gz = Gzip(message);
  struct Case {
    const char* what;
    uint32_t isize;
  } cases[] = {{"claims 4 GiB", 0xffffffffu}, {"claims too little", 10u}, {"claims nothing", 0u}};
  // 0xffffffff exceeds the bound and is refused before inflating. A claim of 10 gives room for 11
  // bytes and a claim of 0 for one; the output fills that room and the stream is refused there.
  for (const auto& c : cases) {
    std::string tampered = gz;
    // The trailer holds the length low byte first: 10 becomes 0a 00 00 00.
    for (int i = 0; i < 4; ++i) tampered[tampered.size() - 4 + i] = static_cast<char>((c.isize >> (8 * i)) & 0xff);
    std::string out, error;
    EXPECT_FALSE(TablePartCodec::Decode(EncryptRaw(tampered, "p"), "p", out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string out, error;
  // These 20 bytes are long enough for a trailer to be read: "gzip" taken as a length is
  // 0x70697a67, far over the bound, so the refusal comes before the header is looked at.
  EXPECT_FALSE(TablePartCodec::Decode(EncryptRaw("plain text, not gzip", "p"), "p", out, error));
  // The untouched stream goes through the same helper, which shows that the refusals above come
  // from the changed bytes.
  ASSERT_TRUE(TablePartCodec::Decode(EncryptRaw(gz, "p"), "p", out, error)) << error;
  EXPECT_EQ(out, message);
}

TEST(TablePartCodec, MessagesBeyondTheTablePartBoundAreRefused) {
  using P = CCompression::EPayload;
  const size_t before = CCompression::MaxInflated(P::TablePart);
  std::string stored = TablePartCodec::Encode(std::string(5000, 'y'), "p");
  CCompression::SetMaxInflated(P::TablePart, 4096);
  std::string out, error;
  // The limit of 4096 wins over the 1 MiB floor, and the trailer states 5000, so the part is
  // refused before any output is allocated. The checks up to the restore are EXPECTs: an ASSERT
  // would return early and leave later tests with the lowered limit.
  EXPECT_FALSE(TablePartCodec::Decode(stored, "p", out, error));
  EXPECT_NE(error.find("allows"), std::string::npos) << error;
  EXPECT_LE(out.capacity(), 8192u) << "the refusal holds no more than the bound";
  CCompression::SetMaxInflated(P::TablePart, before);
  EXPECT_TRUE(TablePartCodec::Decode(stored, "p", out, error)) << error;
}

TEST(TablePartCodec, BadPartsFailWithAReason) {
  std::string stored = TablePartCodec::Encode(std::string(5000, 'y'), "_db_buff_0");
  std::string flipped = stored;
  flipped[flipped.size() / 2] ^= 0x5a;
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
  } cases[] = {
      {"wrong name", stored, "_db_buff_1"},
      {"truncated", stored.substr(0, stored.size() - 16), "_db_buff_0"},
      {"not whole blocks", stored.substr(0, stored.size() - 3), "_db_buff_0"},
      {"empty", "", "_db_buff_0"},
      {"corrupted middle", flipped, "_db_buff_0"},
  };
  // The empty part needs its own check in Decode, since 0 is a multiple of 16. The truncated one
  // loses exactly one block, so it passes the size check and fails further on.
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(TablePartCodec::Decode(c.bytes, c.name, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Zeros of the given size as a gzip stream, compressed without holding them.
std::string GzipZeros(size_t size) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(size_t{1} << 20, '\0');
  std::string out;
  char buf[1 << 16];
  size_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    size_t n = std::min(left, zeros.size());
    left -= n;
    // The last slice carries Z_FINISH, which writes the trailer. A size of 0 still makes one round
    // and gives a valid empty stream.
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    zs.avail_in = static_cast<uInt>(n);
    // A full buffer means deflate may have more to give, so it is drained before the next slice
    // replaces the input.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buf);
      zs.avail_out = sizeof buf;
      deflate(&zs, flush);
      out.append(buf, sizeof buf - zs.avail_out);
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&zs);
  return out;
}

// A part inflates to at most what its own size allows and what its trailer states: a crafted
// stream of 64 MiB of zeros (about 1000:1) is refused before inflating when its trailer tells the
// truth, and at the bound (a quarter of its size) or the smaller stated size when it lies.
TEST(TablePartCodec, AGzipBombStopsAtTheBoundOfItsPart) {
  const std::string bomb = GzipZeros(size_t{64} << 20);
  const size_t bound = TablePartCodec::InflateBound(bomb.size());
  // At about 1000:1 the stream is some 67000 bytes, and 256 times that is about 17 million, well
  // under 64 MiB. Without this gap the true size would not be refused.
  ASSERT_LT(bound, size_t{64} << 20);
  auto withSize = [&](uint32_t isize) {
    std::string gz = bomb;
    for (int i = 0; i < 4; ++i) gz[gz.size() - 4 + i] = static_cast<char>((isize >> (8 * i)) & 0xff);
    return EncryptRaw(gz, "_db_unit_0");
  };
  struct Case {
    const char* what;
    std::string stored;
    const char* error;
  } cases[] = {
      {"the true size", EncryptRaw(bomb, "_db_unit_0"), "more than the"},
      {"a small size", withSize(1000), "larger than the 1000 bytes"},
      {"the bound", withSize(static_cast<uint32_t>(bound)), "larger than the"},
  };
  // The wording tells which check refused: "more than the" is the stated size, "larger than the"
  // the output itself. A trailer stating exactly the bound passes the first check and is stopped
  // one byte past it.
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(TablePartCodec::Decode(c.stored, "_db_unit_0", out, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // A part of ordinary design data, up to the ratio the bound allows, still reads.
  std::string rows;
  for (int i = 0; rows.size() < 400000; ++i) rows += "\x0a\x08_Unit_" + std::to_string(i % 100) + "\x10\x01";
  std::string out, error;
  ASSERT_TRUE(TablePartCodec::Decode(TablePartCodec::Encode(rows, "_db_unit_0"), "_db_unit_0", out, error)) << error;
  EXPECT_EQ(out, rows);
}

}  // namespace
