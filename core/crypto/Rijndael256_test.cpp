/*
 * Checks the cipher against a published vector, against libmcrypt and with input it must refuse.
 * Each direction is compared with the other library separately, because an error that cancels
 * itself out would survive a plain round trip.
 */
#include "core/crypto/Rijndael256.h"

#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>
#include <string>

namespace {

// Takes two digits per byte; std::stoi throws if a pair does not start with a hex digit.
std::vector<uint8_t> Hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(Rijndael256Test, PublishedVectors) {
  // NESSIE, Rijndael 256-bit key and block, set 1 vector 0: once and iterated 1000 times.
  std::vector<uint8_t> key(32, 0);
  key[0] = 0x80;
  Rijndael256 cipher(key.data());
  uint8_t block[32] = {};
  cipher.EncryptBlock(block, block);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 32), Hex("E62ABCE069837B65309BE4EDA2C0E149FE56C07B7082D3287F592C4A4927A277"));
  // Starts at 1 because one encryption is already done, making 1000 in all; the 1000 decryptions
  // below must then lead back to the zero block.
  for (int i = 1; i < 1000; ++i) cipher.EncryptBlock(block, block);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 32), Hex("16990D2F01F21A61678538BD10F1F231A1DCB8D4E73CDDF6A33B5B5FA2368E14"));
  for (int i = 0; i < 1000; ++i) cipher.DecryptBlock(block, block);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 32), std::vector<uint8_t>(32, 0));
}

// libmcrypt's "rijndael-256" in CBC mode as an independent implementation.
std::vector<uint8_t> McryptCbc(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, std::vector<uint8_t> data,
                               bool encrypt) {
  // libmcrypt works in place, on this function's own copy of data, and adds no padding, so callers
  // pass whole blocks.
  MCRYPT td = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
  EXPECT_TRUE(td != MCRYPT_FAILED);
  EXPECT_EQ(mcrypt_generic_init(td, const_cast<uint8_t*>(key.data()), 32, const_cast<uint8_t*>(iv.data())), 0);
  if (encrypt)
    mcrypt_generic(td, data.data(), static_cast<int>(data.size()));
  else
    mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
  mcrypt_generic_deinit(td);
  mcrypt_module_close(td);
  return data;
}

TEST(Rijndael256Test, AgreesWithLibmcryptOnRandomInputs) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 gen(12345);
  auto bytes = [&](size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(gen());
    return v;
  };
  for (size_t length : {0u, 1u, 31u, 32u, 33u, 100u, 1000u}) {
    SCOPED_TRACE(length);
    auto key = bytes(32), iv = bytes(32), plain = bytes(length);
    Rijndael256 cipher(key.data());
    std::vector<uint8_t> ours = cipher.EncryptCbc(iv.data(), plain.data(), plain.size());
    // A full block of padding follows when the length is already a multiple of 32: 31 gives 32, 32
    // gives 64 and 1000 gives 1024.
    ASSERT_EQ(ours.size(), (length / 32 + 1) * 32);
    // The oracle gets the same PKCS #7 padded input.
    std::vector<uint8_t> padded = plain;
    padded.resize(ours.size(), static_cast<uint8_t>(ours.size() - length));
    EXPECT_EQ(McryptCbc(key, iv, padded, true), ours);
    // Compared with padded rather than plain, as libmcrypt does not strip the padding.
    EXPECT_EQ(McryptCbc(key, iv, ours, false), padded);
    EXPECT_EQ(cipher.DecryptCbc(iv.data(), ours.data(), ours.size()), plain);
  }
}

TEST(Rijndael256Test, DecryptRejectsPartialBlocksAndBadPadding) {
  std::vector<uint8_t> key(32, 7), iv(32, 9);
  Rijndael256 cipher(key.data());
  for (size_t n : {0u, 31u, 33u}) {
    std::vector<uint8_t> data(n, 1);
    EXPECT_THROW(cipher.DecryptCbc(iv.data(), data.data(), data.size()), Rijndael256::PaddingError) << n;
  }
  // Padding bytes of 0, of more than a block, or not all equal are rejected.
  for (std::vector<uint8_t> lastBytes : {std::vector<uint8_t>{0}, {33}, {3}}) {
    std::vector<uint8_t> block(32, 2);
    std::copy(lastBytes.begin(), lastBytes.end(), block.end() - static_cast<long>(lastBytes.size()));
    // Encrypt the raw block so that decryption yields exactly these bytes.
    std::vector<uint8_t> x = block;
    // Does the CBC step by hand, because EncryptCbc would append a valid padding block of its own.
    for (size_t i = 0; i < 32; ++i) x[i] ^= iv[i];
    cipher.EncryptBlock(x.data(), x.data());
    EXPECT_THROW(cipher.DecryptCbc(iv.data(), x.data(), x.size()), Rijndael256::PaddingError);
  }
}

}  // namespace
