// The server's key pairs: made by our own prime search, they must be whole RSA keys that
// OpenSSL's full check accepts, that clients encrypt to and the server opens, and that survive
// their stored form.
#include "net/CRsaKeyPair.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <set>
#include <string>
#include <vector>

#include "core/crypto/Base64.h"
#include "net/RsaHelper.h"

namespace {

// OpenSSL's own view of a key written as PEM: its full key check (primes, CRT values, the
// pair), its public exponent and the sizes of its primes.
struct KeyPairOpenSslView {
  bool checks = false;
  unsigned long exponent = 0;
  int primeBits[2] = {0, 0};
};

KeyPairOpenSslView ViewOfKeyPair(const std::string& pem) {
  KeyPairOpenSslView view;
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) return view;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  view.checks = ctx && EVP_PKEY_check(ctx) == 1;
  EVP_PKEY_CTX_free(ctx);
  BIGNUM* e = nullptr;
  BIGNUM* p = nullptr;
  BIGNUM* q = nullptr;
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) == 1) view.exponent = BN_get_word(e);
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_FACTOR1, &p) == 1) view.primeBits[0] = BN_num_bits(p);
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_FACTOR2, &q) == 1) view.primeBits[1] = BN_num_bits(q);
  BN_free(e);
  BN_clear_free(p);
  BN_clear_free(q);
  EVP_PKEY_free(key);
  return view;
}

TEST(ServerKeyPair, AMadeKeyIsAWholeRsaKeyThatOpensWhatItsPublicHalfSealed) {
  for (int32_t bits : {1024, 2048}) {
    SCOPED_TRACE(bits);
    auto keys = CRsaKeyPair::Generate(bits);
    EXPECT_EQ(keys->KeyBits(), bits);
    const KeyPairOpenSslView view = ViewOfKeyPair(keys->PrivateKeyPem());
    EXPECT_TRUE(view.checks);
    EXPECT_EQ(view.exponent, 65537u);
    EXPECT_EQ(view.primeBits[0], bits / 2);
    EXPECT_EQ(view.primeBits[1], bits / 2);

    // What a client wraps with the public half, the pair unwraps; so does the pair read back.
    RsaHelper client;
    client.Init(keys->PublicKeyBase64());
    const std::vector<uint8_t> secret = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xff};
    const std::vector<uint8_t> wrapped = base64::Decode(client.RsaEncrypt(secret.data(), secret.size()));
    EXPECT_EQ(keys->Decrypt(wrapped.data(), wrapped.size()), secret);
    auto again = CRsaKeyPair::FromPrivateKeyPem(keys->PrivateKeyPem());
    EXPECT_EQ(again->PublicKeyBase64(), keys->PublicKeyBase64());
    EXPECT_EQ(again->Decrypt(wrapped.data(), wrapped.size()), secret);
  }
}

TEST(ServerKeyPair, EveryKeyIsNewAndOddOrTinySizesAreRefused) {
  std::set<std::string> seen;
  for (int i = 0; i < 4; ++i) seen.insert(CRsaKeyPair::Generate(1024)->PublicKeyBase64());
  EXPECT_EQ(seen.size(), 4u);
  for (int32_t bits : {0, 512, 1023, 2047}) EXPECT_THROW(CRsaKeyPair::Generate(bits), CRsaKeyPair::KeyError) << bits;
}

}  // namespace
