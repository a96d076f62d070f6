/*
 * Encrypts and decrypts byte buffers with AES-128 in CBC mode with block padding, and fills keys,
 * IVs and buffers from OpenSSL's random source. Both directions share Run, which keeps nothing
 * between calls, so decrypting needs the same key and IV as encrypting. Failing OpenSSL calls are
 * thrown as CryptoError.
 */
#include "net/AesGcmHelper.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::vector<uint8_t> Run(bool encrypt, const uint8_t* data, size_t size, const AesGcmHelper::Key& key,
                         const AesGcmHelper::Iv& iv) {
  // Padding makes even empty input one full block, so encrypted data is never empty.
  if (!encrypt && (size == 0 || size % 16 != 0))
    throw AesGcmHelper::CryptoError("The input data is not a complete block.");
  // OpenSSL takes lengths as int; the margin leaves room for the padding.
  if (size > static_cast<size_t>(INT32_MAX) - 32) throw AesGcmHelper::CryptoError("The input data is too long.");
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throw AesGcmHelper::CryptoError("The cipher could not be set up.");
  // Padding adds 1 to 16 bytes: 20 bytes become 32, and 16 become 32 as well.
  std::vector<uint8_t> out(size + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data, static_cast<int>(size)) != 1)
    throw AesGcmHelper::CryptoError("The cipher failed.");
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
    throw AesGcmHelper::CryptoError("Padding is invalid and cannot be removed.");
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

}  // namespace

AesGcmHelper::Key AesGcmHelper::GenerateRandomKey() {
  Key key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw CryptoError("The random source failed.");
  return key;
}

AesGcmHelper::Iv AesGcmHelper::GenerateRandomIV() {
  Iv iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) throw CryptoError("The random source failed.");
  return iv;
}

std::vector<uint8_t>& AesGcmHelper::FillRandomByte(std::vector<uint8_t>& bytes) {
  // An empty vector is returned untouched; otherwise its size decides how much is overwritten.
  if (!bytes.empty() && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw CryptoError("The random source failed.");
  return bytes;
}

std::vector<uint8_t> AesGcmHelper::Encrypt(const uint8_t* data, size_t size, const Key& key, const Iv& iv) {
  return Run(true, data, size, key, iv);
}

std::vector<uint8_t> AesGcmHelper::Decrypt(const uint8_t* data, size_t size, const Key& key, const Iv& iv) {
  return Run(false, data, size, key, iv);
}
