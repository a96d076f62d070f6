/*
 * Exercises the pass-phrase cipher from outside: round trips, encoded lengths, byte layout and
 * errors. The tests cut the decoded text at fixed offsets, with the salt in bytes 0 to 31, the IV
 * in 32 to 63 and the cipher text from 64 on. Key derivation is checked against OpenSSL and the
 * cipher against libmcrypt, so a mistake that Encrypt and Decrypt share would still show.
 */
#include "core/crypto/CEncryption.h"

#include <gtest/gtest.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include "core/crypto/Base64.h"
#include "core/crypto/Rijndael256.h"

namespace {

// Derives the key directly through OpenSSL, with the same 1000 iterations as DerivationIterations.
// The salt pointer must have 32 readable bytes; callers pass the start of the decoded text.
std::array<uint8_t, 32> Key(std::string_view phrase, const uint8_t* salt) {
  std::array<uint8_t, 32> key{};
  PKCS5_PBKDF2_HMAC_SHA1(phrase.data(), static_cast<int>(phrase.size()), salt, 32, 1000, 32, key.data());
  return key;
}

TEST(CEncryptionTest, LengthsOfTheEncodedText) {
  struct Case {
    std::string plain;
    size_t bytes;
  };
  // Padding adds 1 to 32 bytes, so 31 bytes still fit one block (64 + 32 = 96) while 32 bytes need
  // a second (64 + 64 = 128). The Chinese text is 6 bytes of UTF-8 and stays within one block.
  for (const auto& c : std::vector<Case>{
           {"", 96}, {std::string(31, 'a'), 96}, {std::string(32, 'a'), 128}, {"中文", 96}, {std::string(64, 'x'), 160}}) {
    std::string enc = CEncryption::Encrypt(c.plain, "phrase");
    EXPECT_EQ(base64::Decode(enc).size(), c.bytes) << c.plain;
    // Base64 writes 4 characters for each started group of 3 bytes: 96 bytes give 128 characters,
    // and 128 bytes give 43 groups, so 172.
    EXPECT_EQ(enc.size(), (c.bytes + 2) / 3 * 4);
    EXPECT_EQ(CEncryption::Decrypt(enc, "phrase"), c.plain);
  }
  EXPECT_EQ(CEncryption::Encrypt("", "p").size(), 128u);
  EXPECT_EQ(CEncryption::Encrypt(std::string(32, 'z'), "p").size(), 172u);
}

TEST(CEncryptionTest, RoundTripsWithFreshSaltAndIv) {
  struct Case {
    std::string plain, phrase;
  };
  for (const auto& c : std::vector<Case>{
           {"{\"unit\":\"u001\",\"level\":12}", "save-phrase"},
           {"日本語のテキスト、中文和한국어 🎮", "ascii"},
           {"plain", "密码 phrase ✓"},
           {"", ""},
       }) {
    std::string a = CEncryption::Encrypt(c.plain, c.phrase);
    std::string b = CEncryption::Encrypt(c.plain, c.phrase);
    // Equal inputs must give different texts, since salt and IV are to be drawn afresh per call.
    // The two comparisons below tell which of them was repeated.
    EXPECT_NE(a, b);
    auto ba = base64::Decode(a), bb = base64::Decode(b);
    EXPECT_NE(std::vector<uint8_t>(ba.begin(), ba.begin() + 32), std::vector<uint8_t>(bb.begin(), bb.begin() + 32));
    EXPECT_NE(std::vector<uint8_t>(ba.begin() + 32, ba.begin() + 64), std::vector<uint8_t>(bb.begin() + 32, bb.begin() + 64));
    EXPECT_EQ(CEncryption::Decrypt(a, c.phrase), c.plain);
    EXPECT_EQ(CEncryption::Decrypt(b, c.phrase), c.plain);
  }
}

// The layout read by an independent cipher: salt, IV, then libmcrypt's rijndael-256 CBC.
TEST(CEncryptionTest, LayoutIsReadableByAnotherImplementation) {
  const std::string plain = "save file — セーブ";
  auto all = base64::Decode(CEncryption::Encrypt(plain, "pässword"));
  // The salt travels in front of the cipher text, so the text and the phrase are enough to rebuild
  // the key.
  auto key = Key("pässword", all.data());
  std::vector<uint8_t> body(all.begin() + 64, all.end());
  MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
  ASSERT_TRUE(td != MCRYPT_FAILED);
  ASSERT_EQ(mcrypt_generic_init(td, key.data(), 32, all.data() + 32), 0);
  mdecrypt_generic(td, body.data(), static_cast<int>(body.size()));
  mcrypt_generic_deinit(td);
  mcrypt_module_close(td);
  // libmcrypt deciphers in place and leaves the padding on, so its length is read from the last
  // byte and cut off by hand.
  size_t pad = body.back();
  ASSERT_GE(pad, 1u);
  ASSERT_LE(pad, 32u);
  EXPECT_EQ(std::string(body.begin(), body.end() - static_cast<long>(pad)), plain);
}

// The key is PBKDF2-HMAC-SHA1 as OpenSSL derives it, whatever the pass phrase's length: empty,
// within the HMAC's 64-byte block, at its edge, and past it (where the phrase is hashed first).
TEST(CEncryptionTest, KeyIsOpenSslsPbkdf2ForEveryPhraseLength) {
  for (const std::string& phrase : {std::string(), std::string("p"), std::string("密码 phrase ✓"), std::string(63, 'k'),
                                    std::string(64, 'k'), std::string(65, 'k'), std::string(200, '\xe9')}) {
    // Ours enciphers under the oracle's key...
    const std::string plain = "save of a phrase of " + std::to_string(phrase.size()) + " bytes";
    auto all = base64::Decode(CEncryption::Encrypt(plain, phrase));
    // A key derived differently would either throw PaddingError here or yield another text, so
    // this pins the derivation as well as the cipher.
    Rijndael256 oracle(Key(phrase, all.data()).data());
    auto body = oracle.DecryptCbc(all.data() + 32, all.data() + 64, all.size() - 64);
    EXPECT_EQ(std::string(body.begin(), body.end()), plain) << phrase.size();
    // ...and deciphers what the oracle's key enciphered.
    std::vector<uint8_t> made(all.begin(), all.begin() + 64);
    // Makes a salt and IV that did not come from Encrypt. Each byte changes, because b * 7 + 1
    // equals b modulo 256 only if 6b + 1 is a multiple of 256, and that sum is odd.
    for (auto& b : made) b = static_cast<uint8_t>(b * 7 + 1);
    auto cipher = Rijndael256(Key(phrase, made.data()).data())
                      .EncryptCbc(made.data() + 32, reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    made.insert(made.end(), cipher.begin(), cipher.end());
    EXPECT_EQ(CEncryption::Decrypt(base64::Encode(made), phrase), plain) << phrase.size();
  }
}

TEST(CEncryptionTest, WrongPhraseFailsWheneverThePaddingFails) {
  int rejected = 0;
  for (int i = 0; i < 20; ++i) {
    std::string enc = CEncryption::Encrypt("the player's save " + std::to_string(i), "right");
    auto all = base64::Decode(enc);
    auto key = Key("wrong", all.data());
    Rijndael256 c(key.data());
    // A wrong key can still leave a valid-looking padding, roughly once in 256 tries. The cipher
    // is therefore asked first, and its answer decides which outcome Decrypt must show.
    bool paddingHolds = true;
    try {
      c.DecryptCbc(all.data() + 32, all.data() + 64, all.size() - 64);
    } catch (const Rijndael256::PaddingError&) {
      paddingHolds = false;
    }
    if (paddingHolds) {
      EXPECT_NE(CEncryption::Decrypt(enc, "wrong"), "the player's save " + std::to_string(i));
    } else {
      ++rejected;
      EXPECT_THROW(CEncryption::Decrypt(enc, "wrong"), CEncryption::CryptographicError);
    }
  }
  // Guards against a run in which the throwing branch was not taken at all; 20 chance passes in a
  // row are out of the question.
  EXPECT_GT(rejected, 0);
}

TEST(CEncryptionTest, DamagedTextRaises) {
  std::string good = CEncryption::Encrypt("data", "p");
  std::string cut = good.substr(0, good.size() - 44);  // one block less: no cipher text left
  std::vector<std::string> bad = {
      "",                                 // no salt, no IV
      "not base64!",                      // alphabet
      "QUJD",                             // 3 bytes
      good.substr(0, good.size() - 1),    // Base64 length
      base64::Encode(std::vector<uint8_t>(64, 1)),   // salt and IV but no cipher text
      base64::Encode(std::vector<uint8_t>(64 + 31, 1)),  // not whole blocks
      base64::Encode(std::vector<uint8_t>(64 + 33, 1)),
  };
  for (const auto& text : bad) EXPECT_THROW(CEncryption::Decrypt(text, "p"), CEncryption::CryptographicError) << text;
  // Flipping a bit of the last block breaks the padding (almost surely) or the text.
  auto all = base64::Decode(good);
  // "data" fills a single block, so the flipped bit scrambles all of the deciphered bytes. Both an
  // error and a different text are accepted; only the old text is a failure.
  all[all.size() - 1] ^= 0x80;
  try {
    EXPECT_NE(CEncryption::Decrypt(base64::Encode(all), "p"), "data");
  } catch (const CEncryption::CryptographicError&) {
  }
  // Line breaks inside the Base64 text (wrapped by mail or editors) are ignored.
  std::string broken = good.substr(0, 10) + "\r\n" + good.substr(10);
  EXPECT_EQ(CEncryption::Decrypt(broken, "p"), "data");
}

TEST(CEncryptionTest, RandomEntropyIsFresh) {
  EXPECT_NE(CEncryption::Generate256BitsOfRandomEntropy(), CEncryption::Generate256BitsOfRandomEntropy());
}

}  // namespace
