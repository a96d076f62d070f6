#pragma once
// AES-256 in CBC mode with PKCS#7 padding under one key and initialisation vector. Text forms go
// through UTF-8 bytes and Base64. Decrypting input that is not Base64, not a whole number of
// blocks or not padded right gives nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace publish::account {

class SimplerAES {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kIvSize = 16;

  SimplerAES(const std::array<uint8_t, kKeySize>& key, const std::array<uint8_t, kIvSize>& iv) : key_(key), iv_(iv) {}

  std::string Encrypt(std::string_view text) const;
  std::optional<std::string> Decrypt(std::string_view base64Text) const;
  std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& bytes) const;
  std::optional<std::vector<uint8_t>> Decrypt(const std::vector<uint8_t>& bytes) const;

 private:
  std::array<uint8_t, kKeySize> key_;
  std::array<uint8_t, kIvSize> iv_;
};

}  // namespace publish::account
