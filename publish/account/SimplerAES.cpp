/*
 * Encrypts and decrypts bytes or text with AES-256-CBC through OpenSSL, the text forms carrying
 * the cipher bytes as Base64. Every method goes through Run, which makes a fresh context for each
 * call.
 */
#include "publish/account/SimplerAES.h"

#include <openssl/evp.h>

#include <memory>

#include "core/crypto/Base64.h"

namespace publish::account {

namespace {

// The key must supply 32 bytes and the iv 16. Any failing step gives an empty optional, and the
// context is freed on every path.
std::optional<std::vector<uint8_t>> Run(bool encrypt, const uint8_t* key, const uint8_t* iv, const uint8_t* data, size_t size) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // The size limit keeps the later cast to int in range.
  if (!ctx || size > (1u << 30)) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes: 20 bytes of input get a 36-byte buffer, of which 32 are kept.
  std::vector<uint8_t> out(size + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data, static_cast<int>(size)) != 1) return std::nullopt;
  // When decrypting, this step rejects incomplete blocks and malformed padding.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

}  // namespace

// An empty result means failure, since padding makes even empty input one block long.
std::vector<uint8_t> SimplerAES::Encrypt(const std::vector<uint8_t>& bytes) const {
  return Run(true, key_.data(), iv_.data(), bytes.data(), bytes.size()).value_or(std::vector<uint8_t>{});
}

std::optional<std::vector<uint8_t>> SimplerAES::Decrypt(const std::vector<uint8_t>& bytes) const {
  return Run(false, key_.data(), iv_.data(), bytes.data(), bytes.size());
}

std::string SimplerAES::Encrypt(std::string_view text) const {
  auto out = Run(true, key_.data(), iv_.data(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return out ? base64::Encode(*out) : std::string();
}

// Malformed Base64 and failed decryption both give an empty optional; an empty string is a valid
// result.
std::optional<std::string> SimplerAES::Decrypt(std::string_view base64Text) const {
  std::vector<uint8_t> raw;
  try {
    raw = base64::Decode(base64Text);
  } catch (const base64::FormatError&) {
    return std::nullopt;
  }
  auto out = Decrypt(raw);
  if (!out) return std::nullopt;
  return std::string(out->begin(), out->end());
}

}  // namespace publish::account
