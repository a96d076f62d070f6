#include "net/CRsaKeyPair.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <string>

#include "core/crypto/Base64.h"
#include "net/RsaHelper.h"

namespace {

// The key's PEM text, in PKCS #8 or in OpenSSL's older, type-specific form ("BEGIN RSA PRIVATE
// KEY" for an RSA key); the key is freed.
std::string PemOf(EVP_PKEY* key, bool traditional) {
  BIO* out = BIO_new(BIO_s_mem());
  std::string text;
  const int written = !key ? 0
                      : traditional ? PEM_write_bio_PrivateKey_traditional(out, key, nullptr, nullptr, 0, nullptr, nullptr)
                                    : PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  if (written == 1) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(out, &data);
    text.assign(data, static_cast<size_t>(n));
  }
  BIO_free(out);
  EVP_PKEY_free(key);
  return text;
}

std::string TraditionalPem(const std::string& pkcs8) {
  BIO* in = BIO_new_mem_buf(pkcs8.data(), static_cast<int>(pkcs8.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  return PemOf(key, true);
}

TEST(CRsaKeyPairTest, ReadsEitherPemFormOfAnRsaKeyAndUnwrapsWithIt) {
  const auto made = CRsaKeyPair::Generate(2048);
  const std::string pkcs8 = made->PrivateKeyPem();
  const std::string traditional = TraditionalPem(pkcs8);
  ASSERT_NE(traditional.find("BEGIN RSA PRIVATE KEY"), std::string::npos);
  RsaHelper wrapper;
  wrapper.Init(made->PublicKeyBase64());
  const std::string secret = "sixteen byte key";
  const auto wrapped = base64::Decode(wrapper.RsaEncrypt(reinterpret_cast<const uint8_t*>(secret.data()), secret.size()));
  for (const std::string& text : {pkcs8, traditional, "a comment line before the key\n" + pkcs8}) {
    std::shared_ptr<CRsaKeyPair> read;
    ASSERT_NO_THROW(read = CRsaKeyPair::FromPrivateKeyPem(text)) << text.substr(0, 40);
    EXPECT_EQ(read->KeyBits(), 2048);
    EXPECT_EQ(read->PublicKeyBase64(), made->PublicKeyBase64());
    const auto plain = read->Decrypt(wrapped.data(), wrapped.size());
    EXPECT_EQ(std::string(plain.begin(), plain.end()), secret);
  }
}

TEST(CRsaKeyPairTest, RefusesWhatIsNotAPemRsaPrivateKey) {
  const auto made = CRsaKeyPair::Generate(2048);
  const std::string pkcs8 = made->PrivateKeyPem();
  const std::string publicPem =
      "-----BEGIN PUBLIC KEY-----\n" + made->PublicKeyBase64() + "\n-----END PUBLIC KEY-----\n";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"nothing", ""},
      {"an EC key", PemOf(EVP_EC_gen("P-256"), false)},
      {"the public half", publicPem},
      {"cut short", pkcs8.substr(0, pkcs8.size() / 2)},
      {"damaged body", "-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n"},
      {"the key without its PEM armour", pkcs8.substr(pkcs8.find('\n') + 1)},
  };
  for (const Case& c : cases) EXPECT_THROW(CRsaKeyPair::FromPrivateKeyPem(c.text), CRsaKeyPair::KeyError) << c.what;
}

}  // namespace
