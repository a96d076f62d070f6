#include "server/ServerTls.h"

#include <openssl/core_dispatch.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/net/TlsGroups.h"

namespace server {

namespace {

// One decoded pair of files. OpenSSL counts its own references: a context that takes the
// objects holds them past the cache's life.
struct Identity {
  X509* leaf = nullptr;
  std::vector<X509*> chain;  // the certificates after the first, in the file's order
  EVP_PKEY* key = nullptr;
  ~Identity() {
    X509_free(leaf);
    for (X509* c : chain) X509_free(c);
    EVP_PKEY_free(key);
  }
};

bool ReadWhole(const std::string& path, std::string& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The first private key of a PEM text. The key the local servers make for themselves (EC, PKCS#8)
// goes through a decoder for EC keys alone: asked for any private key, OpenSSL first builds a
// chain of every decoder it has, which costs more than the decoding. Any other text takes that
// long way, and its answer.
EVP_PKEY* ReadPrivateKey(const std::string& keyPem) {
  EVP_PKEY* key = nullptr;
  if (OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", nullptr, "EC", OSSL_KEYMGMT_SELECT_KEYPAIR,
                                                                nullptr, nullptr)) {
    const auto* data = reinterpret_cast<const unsigned char*>(keyPem.data());
    size_t left = keyPem.size();
    const bool decoded = OSSL_DECODER_from_data(decoder, &data, &left) == 1;
    OSSL_DECODER_CTX_free(decoder);
    if (decoded && key && EVP_PKEY_get_base_id(key) == EVP_PKEY_EC) return key;
    EVP_PKEY_free(key);
    key = nullptr;
  }
  ERR_clear_error();
  std::unique_ptr<BIO, decltype(&BIO_free)> keys(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())), &BIO_free);
  return keys ? PEM_read_bio_PrivateKey(keys.get(), nullptr, nullptr, nullptr) : nullptr;
}

std::shared_ptr<const Identity> Decode(const std::string& certPem, const std::string& keyPem, std::string& why) {
  auto id = std::make_shared<Identity>();
  std::unique_ptr<BIO, decltype(&BIO_free)> certs(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())), &BIO_free);
  // The first certificate as a chain file gives it (with its trust settings), then the rest.
  id->leaf = certs ? PEM_read_bio_X509_AUX(certs.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!id->leaf) {
    why = "no certificate in the certificate file";
    return nullptr;
  }
  while (X509* next = PEM_read_bio_X509(certs.get(), nullptr, nullptr, nullptr)) id->chain.push_back(next);
  ERR_clear_error();  // the end of the file reads as an error
  id->key = ReadPrivateKey(keyPem);
  if (!id->key) {
    why = "no private key in the key file";
    return nullptr;
  }
  return id;
}

// The decoded files by their contents. A set of servers uses one pair; a few pairs are kept, so
// that tests which make many sets do not grow it without end.
std::shared_ptr<const Identity> IdentityOf(const std::string& certPem, const std::string& keyPem, std::string& why) {
  // Never destroyed: a server may still start while the process ends.
  static std::mutex& mutex = *new std::mutex;
  static auto& decoded = *new std::map<std::string, std::shared_ptr<const Identity>>;
  std::string contents = certPem;
  contents.push_back('\0');
  contents += keyPem;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = decoded.find(contents);
  if (it != decoded.end()) return it->second;
  std::shared_ptr<const Identity> id = Decode(certPem, keyPem, why);
  if (!id) return nullptr;
  if (decoded.size() >= 8) decoded.clear();
  decoded.emplace(std::move(contents), id);
  return id;
}

}  // namespace

X509* ServerTlsCertificate(const std::string& certPath, const std::string& keyPath, std::string* why) {
  std::string certPem, keyPem, reason;
  if (!ReadWhole(certPath, certPem) || !ReadWhole(keyPath, keyPem)) reason = "cannot read " + certPath + " or " + keyPath;
  const std::shared_ptr<const Identity> id = reason.empty() ? IdentityOf(certPem, keyPem, reason) : nullptr;
  if (id && X509_check_private_key(id->leaf, id->key) != 1) {
    ERR_clear_error();
    reason = "the private key is not the certificate's";
  } else if (id) {
    X509_up_ref(id->leaf);
    return id->leaf;
  }
  if (why) *why = reason;
  return nullptr;
}

bool UseServerTlsFiles(SSL_CTX* ctx, const std::string& certPath, const std::string& keyPath, std::string* why) {
  std::string reason;
  const auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  if (!ctx) return fail("no TLS context");
  std::string certPem, keyPem;
  if (!ReadWhole(certPath, certPem)) return fail("cannot read " + certPath);
  if (!ReadWhole(keyPath, keyPem)) return fail("cannot read " + keyPath);
  const std::shared_ptr<const Identity> id = IdentityOf(certPem, keyPem, reason);
  if (!id) return fail(reason);
  if (SSL_CTX_use_certificate(ctx, id->leaf) != 1 || SSL_CTX_clear_chain_certs(ctx) != 1) return fail("the certificate is refused");
  for (X509* c : id->chain)
    if (SSL_CTX_add1_chain_cert(ctx, c) != 1) return fail("a chain certificate is refused");
  if (SSL_CTX_use_PrivateKey(ctx, id->key) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
    ERR_clear_error();
    return fail("the private key is not the certificate's");
  }
  engine::tls::PreferFastKeyExchange(ctx);
  return true;
}

}  // namespace server
