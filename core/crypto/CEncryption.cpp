#include "core/crypto/CEncryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "core/crypto/Base64.h"
#include "core/crypto/Rijndael256.h"
#include "core/text/Utf16.h"

namespace {

constexpr size_t kBytes = CEncryption::Keysize / 8;

std::array<uint8_t, kBytes> DeriveKey(std::string_view passPhrase, const uint8_t* salt) {
  std::array<uint8_t, kBytes> key{};
  if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), static_cast<int>(passPhrase.size()), salt, static_cast<int>(kBytes),
                             CEncryption::DerivationIterations, static_cast<int>(key.size()), key.data()) != 1)
    throw CEncryption::CryptographicError("Key derivation failed.");
  return key;
}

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
