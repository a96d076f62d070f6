#pragma once
// Pass-phrase text cipher of the local save files: Base64 of a 32-byte salt, a 32-byte IV and the
// Rijndael-256 CBC cipher text of the UTF-8 text, under a PBKDF2-HMAC-SHA1 key.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class CEncryption {
 public:
  static constexpr int32_t Keysize = 256;
  static constexpr int32_t DerivationIterations = 1000;

  // Raised by Decrypt for text that is not Base64, is too short or not whole blocks, or whose
  // padding does not check out (a wrong pass phrase or damaged text).
  struct CryptographicError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
  static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
  static std::array<uint8_t, 32> Generate256BitsOfRandomEntropy();
};
