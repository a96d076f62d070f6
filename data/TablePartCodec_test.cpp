#include "data/TablePartCodec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

TEST(TablePartCodec, RoundTripUnderThePartName) {
  for (std::string message : {std::string(), std::string("\x0a\x03" "abc", 5), std::string(100000, 'x')}) {
    std::string stored = TablePartCodec::Encode(message, "_db_item_0");
    EXPECT_EQ(stored.size() % 16, 0u);
    std::string back, error;
    ASSERT_TRUE(TablePartCodec::Decode(stored, "_db_item_0", back, error)) << error;
    EXPECT_EQ(back, message);
  }
}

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
  EXPECT_EQ(static_cast<unsigned char>(plain[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(plain[1]), 0x8b);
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
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(TablePartCodec::Decode(c.bytes, c.name, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
