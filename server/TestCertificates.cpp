/*
 * Makes a throw-away certificate authority and a server certificate signed by it, and decides
 * whether a set written earlier can be used again. Generate builds both keys and certificates in
 * memory, then writes three PEM files; the authority's key lives only in that call, so a set is
 * replaced whole. Keep runs WhyNotKept over the folder's files and turns to Generate when it
 * returns a reason. Shared holds one generated set for the process.
 */
#include "server/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "server/PrivateFiles.h"
#include "server/ServerTls.h"

namespace server {

namespace {

// One overload per OpenSSL type lets unique_ptr free each object on every path, also when Check
// throws halfway.
struct Deleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Makes a fresh P-256 key. The context must be initialised for key generation before the curve can
// be set on it.
std::unique_ptr<EVP_PKEY, Deleter> NewKey() {
  std::unique_ptr<EVP_PKEY_CTX, Deleter> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr));
  Check(ctx && EVP_PKEY_keygen_init(ctx.get()) == 1, "key context");
  Check(EVP_PKEY_CTX_set_ec_paramgen_curve_nid(ctx.get(), NID_X9_62_prime256v1) == 1, "curve");
  EVP_PKEY* key = nullptr;
  Check(EVP_PKEY_keygen(ctx.get(), &key) == 1, "key generation");
  return std::unique_ptr<EVP_PKEY, Deleter>(key);
}

// Some values are computed from the two certificates in the context: "hash" digests the subject's
// public key, and "keyid:always" copies the issuer's key identifier. So cert needs its key, and
// issuer its identifier, before the call. X509_add_ext stores a copy, which is why ext is freed
// here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// The names the client reaches the local servers by; the server certificate is made for them all.
constexpr const char* kHostName = "localhost";
// Must agree with the alternative names NewCert writes: an address listed only here would make
// WhyNotKept turn down every set, and Keep would generate anew each time.
constexpr const char* kAddresses[] = {"127.0.0.1", "::1"};

// A null issuer makes a self-signed certificate: signer is then the certificate itself, so its
// subject must be filled in before it is copied as the issuer name.
std::unique_ptr<X509, Deleter> NewCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                                       long serial, bool ca, long lifetimeSeconds) {
  std::unique_ptr<X509, Deleter> cert(X509_new());
  Check(cert != nullptr, "certificate");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // A client whose clock runs up to an hour behind still finds the certificate already valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), lifetimeSeconds);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Local test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  // The signature covers the fields and extensions set above, so it has to come last.
  Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signature");
  return cert;
}

// Writes cert when it is given, otherwise the key, unencrypted. The file is closed before the
// result is checked, so a failed write does not leak the handle.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  // Every file of the folder is its owner's alone; the key above all.
  std::FILE* f = OpenPrivateFile(path);
  Check(f != nullptr, "open output file");
  bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  Check(ok, "write PEM");
}

// Reads one file's first certificate; null when it cannot.
std::unique_ptr<X509, Deleter> ReadCert(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::unique_ptr<X509, Deleter> cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  return cert;
}

// Why the files cannot serve again, or empty when they can. The same checks the client makes of
// the server (its chain to the authority, the dates, the host names) and the one the server makes
// of its own key, so a kept set fails no connection that a new one would pass.
std::string WhyNotKept(const TlsFiles& files) {
  for (const std::string* path : {&files.caCert, &files.serverCert, &files.serverKey})
    // Each stays its owner's alone, and none is a link to somewhere else.
    if (!std::filesystem::is_regular_file(*path) || !MakePrivateFile(*path)) return *path + " is not a private file";
  auto ca = ReadCert(files.caCert);
  if (!ca) return files.caCert + " holds no certificate";
  // Decoded as the servers' contexts take them, which then find them decoded.
  std::string why;
  std::unique_ptr<X509, Deleter> cert(ServerTlsCertificate(files.serverCert, files.serverKey, &why));
  if (!cert) return why;
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), &X509_STORE_free);
  // Declared after the store and the certificates it points to, so it is freed before them.
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> verify(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
  if (!store || !verify || X509_STORE_add_cert(store.get(), ca.get()) != 1 ||
      X509_STORE_CTX_init(verify.get(), store.get(), cert.get(), nullptr) != 1)
    return "the certificate cannot be checked";
  // param belongs to verify and is not freed here. Purpose and host must be set before
  // X509_verify_cert, which checks them along with the chain and the current dates.
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(verify.get());
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  X509_VERIFY_PARAM_set1_host(param, kHostName, 0);
  if (X509_verify_cert(verify.get()) != 1)
    return std::string("the certificate does not pass: ") + X509_verify_cert_error_string(X509_STORE_CTX_get_error(verify.get()));
  // The host set above is matched as a DNS name, so the IP entries need their own check.
  for (const char* address : kAddresses)
    if (X509_check_ip_asc(cert.get(), address, 0) != 1) return std::string("the certificate is not for ") + address;
  // With the default lifetime of 30 days and 2 days required, a set is kept for about 28 days.
  // X509_cmp_time returns 0 for a date it cannot read, which the comparison below also turns down.
  std::time_t until = std::time(nullptr) + TestCertificates::kLeastTimeLeftSeconds;
  for (X509* c : {ca.get(), cert.get()})
    if (X509_cmp_time(X509_get0_notAfter(c), &until) <= 0) return "a certificate ends too soon";
  return {};
}

}  // namespace

TlsFiles TestCertificates::Generate(const std::string& dir, long lifetimeSeconds) {
  std::string why;
  Check(MakePrivateFolder(dir, &why), why.c_str());
  auto caKey = NewKey();
  auto ca = NewCert(caKey.get(), "Local test CA", nullptr, caKey.get(), 1, true, lifetimeSeconds);
  auto key = NewKey();
  auto cert = NewCert(key.get(), kHostName, ca.get(), caKey.get(), 2, false, lifetimeSeconds);
  TlsFiles files{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  WritePem(files.caCert, ca.get(), nullptr);
  WritePem(files.serverCert, cert.get(), nullptr);
  WritePem(files.serverKey, nullptr, key.get());
  return files;
}

TlsFiles TestCertificates::Keep(const std::string& dir) {
  std::string why;
  Check(MakePrivateFolder(dir, &why), why.c_str());
  const TlsFiles kept{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
  if (WhyNotKept(kept).empty()) return kept;
  return Generate(dir);
}

const TlsFiles& TestCertificates::Shared() {
  // The folder goes with the process.
  struct Holder {
    // dir must stay declared before files, whose initialiser uses it. The process id keeps test
    // processes running side by side out of each other's folder.
    std::string dir = (std::filesystem::temp_directory_path() / ("client-test-tls-" + std::to_string(getpid()))).string();
    TlsFiles files = Generate(dir);
    ~Holder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static Holder holder;
  return holder.files;
}

}  // namespace server
