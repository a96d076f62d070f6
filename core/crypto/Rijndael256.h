#pragma once
// Rijndael with a 256-bit block and a 256-bit key (14 rounds), the cipher of the save files.
// This is not AES, whose block is 128 bits; no packaged library offers this block size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class Rijndael256 {
 public:
  static constexpr size_t kBlockSize = 32;
  static constexpr size_t kKeySize = 32;

  explicit Rijndael256(const uint8_t key[kKeySize]);

  void EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;
  void DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;

  // CBC with PKCS #7 padding (1 to 32 bytes, so the output is always at least one block).
  std::vector<uint8_t> EncryptCbc(const uint8_t iv[kBlockSize], const uint8_t* data, size_t size) const;
  // Raises PaddingError when the input is not a whole, non-zero number of blocks or the padding
  // does not check out after decryption.
  std::vector<uint8_t> DecryptCbc(const uint8_t iv[kBlockSize], const uint8_t* data, size_t size) const;

  struct PaddingError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

 private:
  static constexpr int kRounds = 14;
  std::array<uint32_t, 8 * (kRounds + 1)> enc_{};
  std::array<uint32_t, 8 * (kRounds + 1)> dec_{};
};
