#include "net/RsaHelper.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <mutex>
#include <vector>

#include "core/crypto/Base64.h"

struct RsaHelper::Impl {
  EVP_PKEY* key = nullptr;
  // Encryption contexts set up for the key and PKCS #1 version 1.5, each used by one caller at a
  // time (setting one up looks the algorithm up in the library's shared tables, under their
  // lock); dropped whenever the key changes.
  static constexpr size_t kMostIdle = 16;
  std::mutex mutex;
  std::vector<EVP_PKEY_CTX*> idle;
  uint64_t keyChanges = 0;  // a context set up before a change is not kept
  void DropIdle() {
    std::lock_guard lock(mutex);
    for (EVP_PKEY_CTX* ctx : idle) EVP_PKEY_CTX_free(ctx);
    idle.clear();
    ++keyChanges;
  }
  ~Impl() {
    DropIdle();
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
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || p != der.data() + der.size()) {
    EVP_PKEY_free(key);
    throw KeyError("The public key is not an RSA key.");
  }
  impl_->DropIdle();
  EVP_PKEY_free(impl_->key);
  impl_->key = key;
}

void RsaHelper::Reset() {
  impl_->DropIdle();
  EVP_PKEY_free(impl_->key);
  impl_->key = nullptr;
}

bool RsaHelper::IsReady() const { return impl_->key != nullptr; }

int32_t RsaHelper::KeyBits() const { return impl_->key ? EVP_PKEY_get_bits(impl_->key) : 0; }

std::string RsaHelper::RsaEncrypt(const uint8_t* data, size_t size) const {
  if (!impl_->key) throw KeyError("No server public key is set up.");
  EVP_PKEY_CTX* ctx = nullptr;
  uint64_t keyChanges = 0;
  {
    std::lock_guard lock(impl_->mutex);
    keyChanges = impl_->keyChanges;
    if (!impl_->idle.empty()) {
      ctx = impl_->idle.back();
      impl_->idle.pop_back();
    }
  }
  bool ok = ctx != nullptr;
  if (!ctx) {
    ctx = EVP_PKEY_CTX_new(impl_->key, nullptr);
    ok = ctx && EVP_PKEY_encrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
  }
  size_t outLen = 0;
  ok = ok && EVP_PKEY_encrypt(ctx, nullptr, &outLen, data, size) == 1;
  std::vector<uint8_t> cipher(outLen);
  ok = ok && EVP_PKEY_encrypt(ctx, cipher.data(), &outLen, data, size) == 1;
  // Only a context that has just encrypted is used again.
  if (ok) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->keyChanges == keyChanges && impl_->idle.size() < Impl::kMostIdle) {
      impl_->idle.push_back(ctx);
      ctx = nullptr;
    }
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) throw KeyError("RSA encryption failed.");
  cipher.resize(outLen);
  return base64::Encode(cipher);
}
