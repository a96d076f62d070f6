#include "net/CRsaKeyPair.h"

#include <openssl/bio.h>
#include <openssl/core_dispatch.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "core/crypto/Base64.h"
#include "net/RsaContextPool.h"

struct CRsaKeyPair::Impl {
  EVP_PKEY* key = nullptr;
  RsaContextPool decryptors{RsaContextPool::Use::Decrypt, 64};
  ~Impl() { EVP_PKEY_free(key); }
};

CRsaKeyPair::CRsaKeyPair(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CRsaKeyPair::~CRsaKeyPair() = default;

std::shared_ptr<CRsaKeyPair> CRsaKeyPair::Generate(int32_t bits) {
  auto impl = std::make_unique<Impl>();
  impl->key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  if (!impl->key) throw KeyError("RSA key generation failed.");
  return std::shared_ptr<CRsaKeyPair>(new CRsaKeyPair(std::move(impl)));
}

std::shared_ptr<CRsaKeyPair> CRsaKeyPair::FromPrivateKeyPem(std::string_view pem) {
  auto impl = std::make_unique<Impl>();
  // A decoder for PEM RSA keys alone (PKCS#1 or PKCS#8): asked for any private key, OpenSSL
  // builds a chain of every decoder it has first, which cost five times the decoding itself.
  OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&impl->key, "PEM", nullptr, "RSA",
                                                            OSSL_KEYMGMT_SELECT_KEYPAIR, nullptr, nullptr);
  if (!decoder) throw KeyError("Out of memory.");
  const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
  size_t left = pem.size();
  const bool decoded = OSSL_DECODER_from_data(decoder, &data, &left) == 1;
  OSSL_DECODER_CTX_free(decoder);
  if (!decoded || !impl->key || EVP_PKEY_get_base_id(impl->key) != EVP_PKEY_RSA)
    throw KeyError("Not a PEM RSA private key.");
  return std::shared_ptr<CRsaKeyPair>(new CRsaKeyPair(std::move(impl)));
}

std::string CRsaKeyPair::PrivateKeyPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (bio && PEM_write_bio_PrivateKey(bio, impl_->key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    out.assign(data, static_cast<size_t>(n));
  }
  BIO_free(bio);
  if (out.empty()) throw KeyError("The private key could not be written.");
  return out;
}

std::string CRsaKeyPair::PublicKeyBase64() const {
  unsigned char* der = nullptr;
  int n = i2d_PUBKEY(impl_->key, &der);
  if (n <= 0) throw KeyError("The public key could not be written.");
  std::string out = base64::Encode(der, static_cast<size_t>(n));
  OPENSSL_free(der);
  return out;
}

int32_t CRsaKeyPair::KeyBits() const { return EVP_PKEY_get_bits(impl_->key); }

std::vector<uint8_t> CRsaKeyPair::Decrypt(const uint8_t* data, size_t size) const {
  RsaContextPool::Lease lease = impl_->decryptors.Take(impl_->key);
  size_t outLen = 0;
  bool ok = lease.ctx && EVP_PKEY_decrypt(lease.ctx, nullptr, &outLen, data, size) == 1;
  std::vector<uint8_t> plain(ok ? outLen : 0);
  ok = ok && EVP_PKEY_decrypt(lease.ctx, plain.data(), &outLen, data, size) == 1;
  impl_->decryptors.Give(lease, ok);
  if (!ok) throw KeyError("RSA decryption failed.");
  plain.resize(outLen);
  return plain;
}
