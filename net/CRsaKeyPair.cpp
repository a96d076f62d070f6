#include "net/CRsaKeyPair.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <mutex>

#include "core/crypto/Base64.h"

struct CRsaKeyPair::Impl {
  EVP_PKEY* key = nullptr;
  // Decryption contexts set up for this key and PKCS #1 version 1.5, each used by one caller at
  // a time: setting one up looks the algorithm up in the library's shared tables, under their
  // lock, which costs a busy server more than reusing it.
  static constexpr size_t kMostIdle = 64;
  std::mutex mutex;
  std::vector<EVP_PKEY_CTX*> idle;
  ~Impl() {
    for (EVP_PKEY_CTX* ctx : idle) EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
  }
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
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) throw KeyError("Out of memory.");
  auto impl = std::make_unique<Impl>();
  impl->key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!impl->key || EVP_PKEY_get_base_id(impl->key) != EVP_PKEY_RSA) throw KeyError("Not a PEM RSA private key.");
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
  EVP_PKEY_CTX* ctx = nullptr;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->idle.empty()) {
      ctx = impl_->idle.back();
      impl_->idle.pop_back();
    }
  }
  bool ok = ctx != nullptr;
  if (!ctx) {
    ctx = EVP_PKEY_CTX_new(impl_->key, nullptr);
    ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
  }
  size_t outLen = 0;
  ok = ok && EVP_PKEY_decrypt(ctx, nullptr, &outLen, data, size) == 1;
  std::vector<uint8_t> plain(ok ? outLen : 0);
  ok = ok && EVP_PKEY_decrypt(ctx, plain.data(), &outLen, data, size) == 1;
  // Only a context that has just decrypted is used again; one that failed is not trusted further.
  if (ok) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->idle.size() < Impl::kMostIdle) {
      impl_->idle.push_back(ctx);
      ctx = nullptr;
    }
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) throw KeyError("RSA decryption failed.");
  plain.resize(outLen);
  return plain;
}
