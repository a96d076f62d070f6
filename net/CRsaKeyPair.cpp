#include "net/CRsaKeyPair.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include "core/crypto/Base64.h"

struct CRsaKeyPair::Impl {
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

CRsaKeyPair::CRsaKeyPair(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CRsaKeyPair::~CRsaKeyPair() = default;

namespace {

struct RsaBn {
  BIGNUM* v = BN_secure_new();
  RsaBn() { BN_set_flags(v, BN_FLG_CONSTTIME); }
  ~RsaBn() { BN_clear_free(v); }
  RsaBn(const RsaBn&) = delete;
  RsaBn& operator=(const RsaBn&) = delete;
  operator BIGNUM*() const { return v; }
};

struct RsaBnCtx {
  BN_CTX* v = BN_CTX_secure_new();
  ~RsaBnCtx() { BN_CTX_free(v); }
  operator BN_CTX*() const { return v; }
};

// A random prime of exactly `bits` bits (its two top bits set, so that two of them make a modulus
// of twice that length) whose p - 1 shares no factor with e; OpenSSL's own primality rounds.
bool RandomPrimeFor(BIGNUM* p, int bits, const BIGNUM* e, BN_CTX* ctx) {
  RsaBn pMinus1, gcd;
  for (int tries = 0; tries < 1000; ++tries) {
    if (BN_generate_prime_ex2(p, bits, 0, nullptr, nullptr, nullptr, ctx) != 1) return false;
    if (BN_num_bits(p) != bits) continue;
    if (BN_sub(pMinus1, p, BN_value_one()) != 1 || BN_gcd(gcd, pMinus1, e, ctx) != 1) return false;
    if (BN_is_one(gcd)) return true;
  }
  return false;
}

// A two-prime key of the given modulus length and e = 65537 by the random-prime method of
// FIPS 186-5 (B.3.3): p and q random probable primes of half the length each, at least
// 2^(half - 100) apart, d larger than 2^half. OpenSSL's EVP_RSA_gen makes the same kind of key
// with auxiliary primes at about three times the cost, paid on every fresh data folder.
EVP_PKEY* GenerateRsaKey(int bits) {
  if (bits < 1024 || bits % 2 != 0) return nullptr;
  const int half = bits / 2;
  RsaBnCtx ctx;
  RsaBn e, p, q, n, d, dp, dq, qinv, pm1, qm1, product, lambda, gcd, diff, bound, probe, sealed, opened;
  if (!ctx.v || BN_set_word(e, RSA_F4) != 1 || BN_set_word(bound, 1) != 1) return nullptr;
  if (!RandomPrimeFor(p, half, e, ctx)) return nullptr;
  bool found = false;
  for (int tries = 0; tries < 100 && !found; ++tries) {
    if (!RandomPrimeFor(q, half, e, ctx)) return nullptr;
    // |p - q| > 2^(half - 100).
    if (BN_sub(diff, p, q) != 1) return nullptr;
    BN_set_negative(diff, 0);
    if (BN_lshift(bound, BN_value_one(), half - 100) != 1) return nullptr;
    if (BN_cmp(diff, bound) <= 0) continue;
    // d = e^-1 mod lcm(p - 1, q - 1), and d > 2^half.
    if (BN_sub(pm1, p, BN_value_one()) != 1 || BN_sub(qm1, q, BN_value_one()) != 1 ||
        BN_gcd(gcd, pm1, qm1, ctx) != 1 || BN_mul(product, pm1, qm1, ctx) != 1 ||
        BN_div(lambda, nullptr, product, gcd, ctx) != 1 || !BN_mod_inverse(d, e, lambda, ctx))
      return nullptr;
    if (BN_lshift(bound, BN_value_one(), half) != 1) return nullptr;
    if (BN_cmp(d, bound) <= 0) continue;
    found = true;
  }
  if (!found) return nullptr;
  if (BN_mul(n, p, q, ctx) != 1 || BN_num_bits(n) != bits) return nullptr;
  // The larger prime first, as keys are usually written, with the CRT values for it.
  if (BN_cmp(p, q) < 0) {
    BN_swap(p, q);
    BN_swap(pm1, qm1);
  }
  if (BN_mod(dp, d, pm1, ctx) != 1 || BN_mod(dq, d, qm1, ctx) != 1 || !BN_mod_inverse(qinv, q, p, ctx))
    return nullptr;
  // The pair must undo each other: a fault in the arithmetic above would otherwise be found only
  // when clients' envelopes stop opening.
  if (BN_set_word(probe, 0x5eed) != 1 || BN_mod_exp(sealed, probe, e, n, ctx) != 1 ||
      BN_mod_exp(opened, sealed, d, n, ctx) != 1 || BN_cmp(opened, probe) != 0)
    return nullptr;
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  const bool built = bld && kctx && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_D, d) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR1, p) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR2, q) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT1, dp) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT2, dq) == 1 &&
                     OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv) == 1 &&
                     (params = OSSL_PARAM_BLD_to_param(bld)) != nullptr && EVP_PKEY_fromdata_init(kctx) == 1 &&
                     EVP_PKEY_fromdata(kctx, &key, EVP_PKEY_KEYPAIR, params) == 1;
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  EVP_PKEY_CTX_free(kctx);
  if (!built) {
    EVP_PKEY_free(key);
    return nullptr;
  }
  return key;
}

}  // namespace

std::shared_ptr<CRsaKeyPair> CRsaKeyPair::Generate(int32_t bits) {
  auto impl = std::make_unique<Impl>();
  impl->key = GenerateRsaKey(bits);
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
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(impl_->key, nullptr);
  bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1;
  size_t outLen = 0;
  ok = ok && EVP_PKEY_decrypt(ctx, nullptr, &outLen, data, size) == 1;
  std::vector<uint8_t> plain(ok ? outLen : 0);
  ok = ok && EVP_PKEY_decrypt(ctx, plain.data(), &outLen, data, size) == 1;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) throw KeyError("RSA decryption failed.");
  plain.resize(outLen);
  return plain;
}
