/*
 * Lends out prepared RSA contexts and takes them back for reuse. Take stamps each lease with the
 * key-change count and Give compares that stamp, so a context from before a key change is freed,
 * not pooled. The mutex guards the idle list and the count, not the set-up.
 */
#include "net/RsaContextPool.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

RsaContextPool::~RsaContextPool() { KeyChanged(); }

RsaContextPool::Lease RsaContextPool::Take(EVP_PKEY* key) {
  Lease lease;
  {
    std::lock_guard lock(mutex_);
    // Read before the set-up, so a key change during it makes the lease stale.
    lease.keyChanges = keyChanges_;
    if (!idle_.empty()) {
      lease.ctx = idle_.back();
      idle_.pop_back();
      return lease;
    }
  }
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  const bool ready = ctx &&
                     (use_ == Use::Encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) == 1 &&
                     EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
  if (!ready) {
    EVP_PKEY_CTX_free(ctx);
    ctx = nullptr;
  }
  lease.ctx = ctx;
  return lease;
}

void RsaContextPool::Give(Lease lease, bool succeeded) {
  if (!lease.ctx) return;
  if (succeeded) {
    std::lock_guard lock(mutex_);
    if (lease.keyChanges == keyChanges_ && idle_.size() < mostIdle_) {
      idle_.push_back(lease.ctx);
      return;
    }
  }
  EVP_PKEY_CTX_free(lease.ctx);
}

void RsaContextPool::KeyChanged() {
  std::lock_guard lock(mutex_);
  for (EVP_PKEY_CTX* ctx : idle_) EVP_PKEY_CTX_free(ctx);
  idle_.clear();
  ++keyChanges_;
}
