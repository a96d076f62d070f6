#pragma once
// The body cipher of the request envelope: AES with a 128-bit key, CBC mode, PKCS #7 padding and
// a 16-byte IV, with keys and IVs from the cryptographically secure generator.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

class AesGcmHelper {
 public:
  static constexpr size_t kKeySize = 16;
  static constexpr size_t kIvSize = 16;
  using Key = std::array<uint8_t, kKeySize>;
  using Iv = std::array<uint8_t, kIvSize>;

  // Raised by Decrypt for a cipher text that is not whole blocks or whose padding does not
  // check out (a wrong key or IV, or damaged data), and when the random source fails.
  struct CryptoError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Fresh random bytes each call; returned by value, so a later call never changes what an
  // earlier caller holds.
  static Key GenerateRandomKey();
  static Iv GenerateRandomIV();
  static std::vector<uint8_t>& FillRandomByte(std::vector<uint8_t>& bytes);

  static std::vector<uint8_t> Encrypt(const uint8_t* data, size_t size, const Key& key, const Iv& iv);
  static std::vector<uint8_t> Encrypt(std::string_view data, const Key& key, const Iv& iv) {
    return Encrypt(reinterpret_cast<const uint8_t*>(data.data()), data.size(), key, iv);
  }
  static std::vector<uint8_t> Decrypt(const uint8_t* data, size_t size, const Key& key, const Iv& iv);
  static std::vector<uint8_t> Decrypt(const std::vector<uint8_t>& data, const Key& key, const Iv& iv) {
    return Decrypt(data.data(), data.size(), key, iv);
  }
};
