/*
 * Checks the AES-128-CBC helper against published vectors, damaged cipher text and wrong keys, and
 * checks that its random output differs from call to call. Hex text is turned into byte vectors,
 * or into the fixed-size key and IV arrays the helper takes, so the vectors stay readable in the
 * source. The tests share no state and can run in any order.
 */
#include "net/AesGcmHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two digits make one byte, so "2b7e" gives 0x2b, 0x7e; the i + 1 bound leaves out an odd last
// digit.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The hex may hold at most as many bytes as A, since the copy does not check; fewer leave zeros at
// the end.
template <class A>
A Array(const std::string& hex) {
  A a{};
  auto v = Hex(hex);
  std::copy(v.begin(), v.end(), a.begin());
  return a;
}

// The CBC-AES128 vectors of NIST SP 800-38A, F.2.1; PKCS #7 adds one block of padding.
TEST(AesGcmHelper, MatchesThePublishedCbcVectors) {
  auto key = Array<AesGcmHelper::Key>("2b7e151628aed2a6abf7158809cf4f3c");
  auto iv = Array<AesGcmHelper::Iv>("000102030405060708090a0b0c0d0e0f");
  auto plain = Hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  auto expected = Hex(
      "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
      "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
  auto cipher = AesGcmHelper::Encrypt(plain.data(), plain.size(), key, iv);
  ASSERT_EQ(cipher.size(), 80u);
  // The vectors cover the 64 bytes of text only, so the padding block is left out of the
  // comparison.
  EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 64), expected);
  EXPECT_EQ(AesGcmHelper::Decrypt(cipher, key, iv), plain);

  // An empty text is one block of padding.
  EXPECT_EQ(AesGcmHelper::Encrypt(std::string_view(), key, iv).size(), 16u);
}

TEST(AesGcmHelper, RejectsDamagedCipherText) {
  auto key = Array<AesGcmHelper::Key>("000102030405060708090a0b0c0d0e0f");
  auto iv = Array<AesGcmHelper::Iv>("0f0e0d0c0b0a09080706050403020100");
  auto cipher = AesGcmHelper::Encrypt(std::string_view("{\"err\":\"\"}"), key, iv);
  // The text is 10 characters, padded to one block of 16; one byte less is no whole block.
  EXPECT_THROW(AesGcmHelper::Decrypt(cipher.data(), cipher.size() - 1, key, iv), AesGcmHelper::CryptoError);
  EXPECT_THROW(AesGcmHelper::Decrypt(cipher.data(), 0, key, iv), AesGcmHelper::CryptoError);
  auto other = key;
  other[0] ^= 1;
  EXPECT_THROW(AesGcmHelper::Decrypt(cipher, other, iv), AesGcmHelper::CryptoError);
}

TEST(AesGcmHelper, KeysAndIvsAreFreshEachCall) {
  auto a = AesGcmHelper::GenerateRandomKey();
  auto b = AesGcmHelper::GenerateRandomKey();
  EXPECT_NE(a, b);
  EXPECT_NE(AesGcmHelper::GenerateRandomIV(), AesGcmHelper::GenerateRandomIV());
  std::vector<uint8_t> bytes(32, 0);
  AesGcmHelper::FillRandomByte(bytes);
  EXPECT_NE(bytes, std::vector<uint8_t>(32, 0));
}

}  // namespace
