/*
 * Computes MD5 through OpenSSL, with one algorithm handle and one context that are made on the
 * first call and reused afterwards.
 */
#include "core/crypto/CHash.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {

struct Md5 {
  EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Md5() {
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
  }
};

Md5& md5Hash() {
  static Md5 m;
  return m;
}

}  // namespace

std::string CHash::GetMd5Hash(std::string_view text) {
  Md5& m = md5Hash();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // Initialising again restarts the shared context, so nothing of an earlier text gets into this
  // digest.
  if (m.md == nullptr || m.ctx == nullptr || EVP_DigestInit_ex(m.ctx, m.md, nullptr) != 1 ||
      EVP_DigestUpdate(m.ctx, text.data(), text.size()) != 1 || EVP_DigestFinal_ex(m.ctx, digest, &len) != 1)
    throw std::runtime_error("MD5 is not available");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * len, '0');
  for (unsigned int i = 0; i < len; ++i) {
    // High half first: 0xd4 becomes "d4", and 16 bytes become 32 characters.
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  return out;
}
