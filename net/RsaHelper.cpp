/*
 * Turns a Base64 public key into an OpenSSL key and encrypts small data with it through pooled
 * contexts. Init checks the new key fully before touching the current one, so a refused key
 * changes nothing. Init and Reset both empty the pool before they free the key its contexts were
 * set up for.
 */
#include "net/RsaHelper.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <vector>

#include "core/crypto/Base64.h"
#include "net/RsaContextPool.h"

struct RsaHelper::Impl {
  EVP_PKEY* key = nullptr;
  // Dropped whenever the key changes.
  RsaContextPool encryptors{RsaContextPool::Use::Encrypt, 16};
  ~Impl() {
    encryptors.KeyChanged();
    EVP_PKEY_free(key);
  }
};

RsaHelper::RsaHelper() : impl_(std::make_unique<Impl>()) {}
RsaHelper::~RsaHelper() = default;

void RsaHelper::Init(std::string_view base64PublicKey) {
  std::vector<uint8_t> der;
  try {
    der = base64::Decode(base64PublicKey);
  } catch (const base64::FormatError& e) {
    throw KeyError(std::string("The public key is not Base64: ") + e.what());
  }
  const unsigned char* p = der.data();
  EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size()));
  if (!key) throw KeyError("The public key is not a DER subject public key info.");
  // d2i_PUBKEY moves p past what it parsed, so p short of the end means trailing bytes, which are
  // refused too.
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || p != der.data() + der.size()) {
    EVP_PKEY_free(key);
    throw KeyError("The public key is not an RSA key.");
  }
  impl_->encryptors.KeyChanged();
  EVP_PKEY_free(impl_->key);
  impl_->key = key;
}

void RsaHelper::Reset() {
  impl_->encryptors.KeyChanged();
  EVP_PKEY_free(impl_->key);
  impl_->key = nullptr;
}

bool RsaHelper::IsReady() const { return impl_->key != nullptr; }

int32_t RsaHelper::KeyBits() const { return impl_->key ? EVP_PKEY_get_bits(impl_->key) : 0; }

std::string RsaHelper::RsaEncrypt(const uint8_t* data, size_t size) const {
  if (!impl_->key) throw KeyError("No server public key is set up.");
  RsaContextPool::Lease lease = impl_->encryptors.Take(impl_->key);
  size_t outLen = 0;
  // With a null output buffer the call only reports the room needed, 256 bytes for a 2048-bit key.
  bool ok = lease.ctx && EVP_PKEY_encrypt(lease.ctx, nullptr, &outLen, data, size) == 1;
  std::vector<uint8_t> cipher(ok ? outLen : 0);
  ok = ok && EVP_PKEY_encrypt(lease.ctx, cipher.data(), &outLen, data, size) == 1;
  // Comes before the throw, so that a context whose encryption failed is freed and not leaked.
  impl_->encryptors.Give(lease, ok);
  if (!ok) throw KeyError("RSA encryption failed.");
  cipher.resize(outLen);
  return base64::Encode(cipher);
}
