#include "core/crypto/CEncryption.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <vector>

#include "core/crypto/Base64.h"
#include "core/crypto/Rijndael256.h"
#include "core/text/Utf16.h"

namespace {

constexpr size_t kBytes = CEncryption::Keysize / 8;

// SHA-1's plain state is what makes the key derivation cheap; OpenSSL 3 keeps it as a deprecated
// interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// PBKDF2-HMAC-SHA1 (RFC 8018) with the HMAC's padded key states hashed once. A round's two hashes
// each take one block: the 20-byte digest, SHA-1's padding and the length of the keyed block
// before it, so each is one compression of a copied plain state, without the update and final
// steps' copying and clearing. OpenSSL's own PBKDF2 copies its provider digest contexts twice a
// round, which made a save file's key cost several times its two thousand HMACs; the bytes are
// the same (checked against it in tests).
std::array<uint8_t, kBytes> DeriveKey(std::string_view passPhrase, const uint8_t* salt) {
  constexpr size_t kBlock = SHA_CBLOCK, kDigest = SHA_DIGEST_LENGTH;
  std::array<uint8_t, kBlock> pad{};
  if (passPhrase.size() > kBlock) {
    SHA1(reinterpret_cast<const uint8_t*>(passPhrase.data()), passPhrase.size(), pad.data());
  } else {
    std::copy(passPhrase.begin(), passPhrase.end(), pad.begin());
  }
  SHA_CTX inner, outer;
  for (auto& b : pad) b ^= 0x36;
  if (SHA1_Init(&inner) != 1 || SHA1_Update(&inner, pad.data(), kBlock) != 1)
    throw CEncryption::CryptographicError("Key derivation failed.");
  for (auto& b : pad) b ^= 0x36 ^ 0x5c;
  if (SHA1_Init(&outer) != 1 || SHA1_Update(&outer, pad.data(), kBlock) != 1)
    throw CEncryption::CryptographicError("Key derivation failed.");
  OPENSSL_cleanse(pad.data(), pad.size());
  // HMAC of the message under the pass phrase, from the two keyed states.
  auto hmac = [&](const uint8_t* message, size_t size, uint8_t* out) {
    SHA_CTX ctx = inner;
    SHA1_Update(&ctx, message, size);
    SHA1_Final(out, &ctx);
    ctx = outer;
    SHA1_Update(&ctx, out, kDigest);
    SHA1_Final(out, &ctx);
    OPENSSL_cleanse(&ctx, sizeof ctx);
  };
  // A digest as the first bytes of the last block of a hash that has taken one keyed block:
  // SHA-1's 0x80 after it, and the bit count of the keyed block and the digest at its end.
  auto lastBlock = [](std::array<uint8_t, kBlock>& block) {
    block.fill(0);
    block[kDigest] = 0x80;
    constexpr uint32_t bits = (kBlock + kDigest) * 8;
    block[kBlock - 2] = static_cast<uint8_t>(bits >> 8);
    block[kBlock - 1] = static_cast<uint8_t>(bits);
  };
  auto digestOf = [](const SHA_CTX& ctx, uint8_t* out) {
    for (const SHA_LONG h : {ctx.h0, ctx.h1, ctx.h2, ctx.h3, ctx.h4}) {
      out[0] = static_cast<uint8_t>(h >> 24);
      out[1] = static_cast<uint8_t>(h >> 16);
      out[2] = static_cast<uint8_t>(h >> 8);
      out[3] = static_cast<uint8_t>(h);
      out += 4;
    }
  };
  std::array<uint8_t, kBlock> innerLast, outerLast;
  lastBlock(innerLast);
  lastBlock(outerLast);
  SHA_CTX ctx;
  std::array<uint8_t, kBytes> key{};
  std::array<uint8_t, kBytes + 4> first{};
  std::copy(salt, salt + kBytes, first.begin());
  for (uint32_t block = 1; (block - 1) * kDigest < kBytes; ++block) {
    first[kBytes] = static_cast<uint8_t>(block >> 24);
    first[kBytes + 1] = static_cast<uint8_t>(block >> 16);
    first[kBytes + 2] = static_cast<uint8_t>(block >> 8);
    first[kBytes + 3] = static_cast<uint8_t>(block);
    // The round's digest u stays in the inner hash's last block, where the next round reads it.
    uint8_t* u = innerLast.data();
    uint8_t t[kDigest];
    hmac(first.data(), first.size(), u);
    std::copy(u, u + kDigest, t);
    for (int32_t i = 1; i < CEncryption::DerivationIterations; ++i) {
      ctx = inner;
      SHA1_Transform(&ctx, innerLast.data());
      digestOf(ctx, outerLast.data());
      ctx = outer;
      SHA1_Transform(&ctx, outerLast.data());
      digestOf(ctx, u);
      for (size_t j = 0; j < kDigest; ++j) t[j] ^= u[j];
    }
    const size_t at = (block - 1) * kDigest;
    std::copy(t, t + std::min(kDigest, kBytes - at), key.begin() + static_cast<long>(at));
    OPENSSL_cleanse(t, sizeof t);
  }
  OPENSSL_cleanse(innerLast.data(), innerLast.size());
  OPENSSL_cleanse(outerLast.data(), outerLast.size());
  OPENSSL_cleanse(&ctx, sizeof ctx);
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  return key;
}

#pragma GCC diagnostic pop

}  // namespace

std::array<uint8_t, 32> CEncryption::Generate256BitsOfRandomEntropy() {
  std::array<uint8_t, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw CryptographicError("The cryptographic random source failed.");
  return bytes;
}

std::string CEncryption::Encrypt(std::string_view plainText, std::string_view passPhrase) {
  auto salt = Generate256BitsOfRandomEntropy();
  auto iv = Generate256BitsOfRandomEntropy();
  auto key = DeriveKey(passPhrase, salt.data());
  Rijndael256 cipher(key.data());
  std::vector<uint8_t> body =
      cipher.EncryptCbc(iv.data(), reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size());
  std::vector<uint8_t> all;
  all.reserve(2 * kBytes + body.size());
  all.insert(all.end(), salt.begin(), salt.end());
  all.insert(all.end(), iv.begin(), iv.end());
  all.insert(all.end(), body.begin(), body.end());
  return base64::Encode(all);
}

std::string CEncryption::Decrypt(std::string_view cipherText, std::string_view passPhrase) {
  std::vector<uint8_t> all;
  try {
    all = base64::Decode(cipherText);
  } catch (const base64::FormatError& e) {
    throw CryptographicError(e.what());
  }
  if (all.size() < 2 * kBytes) throw CryptographicError("The input data is not a complete block.");
  auto key = DeriveKey(passPhrase, all.data());
  Rijndael256 cipher(key.data());
  std::vector<uint8_t> plain;
  try {
    plain = cipher.DecryptCbc(all.data() + kBytes, all.data() + 2 * kBytes, all.size() - 2 * kBytes);
  } catch (const Rijndael256::PaddingError& e) {
    throw CryptographicError(e.what());
  }
  // Malformed UTF-8 becomes U+FFFD, so a damaged text still decrypts to printable text.
  std::string_view bytes(reinterpret_cast<const char*>(plain.data()), plain.size());
  return utf16::ToUtf8(utf16::FromUtf8(bytes));
}
