// The local servers' TLS contexts: the certificate and key they are given (decoded once per
// contents, never a stale copy), and the key exchange both ends of a link agree on.
#include "server/ServerTls.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/TlsGroups.h"
#include "engine/testing/TempDir.h"
#include "server/HttpLimits.h"
#include "server/TestCertificates.h"

namespace server {
namespace {

std::unique_ptr<X509, decltype(&X509_free)> CertificateIn(const std::string& path) {
  X509* cert = nullptr;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
  }
  return {cert, &X509_free};
}

// Writes the text to a file of the folder and gives its path.
std::string Written(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

std::string TextOf(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// A PEM RSA private key, which no certificate of the test sets carries.
std::string RsaKeyPem() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), &EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
  if (!key || !out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  char* data = nullptr;
  const long n = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

TEST(ServerTls, AContextTakesTheFilesAsTheyAreNowAndRefusesAKeyOfAnotherCertificate) {
  engine::TempDir first, second;
  const TlsFiles a = TestCertificates::Generate(first.path());
  const TlsFiles b = TestCertificates::Generate(second.path());
  const std::string rsaKey = Written(first.path(), "rsa.key", RsaKeyPem());
  const std::string certThenKey = Written(first.path(), "both.pem", TextOf(a.serverCert) + TextOf(a.serverKey));
  struct Case {
    const char* what;
    std::string cert, key;
    bool ok;
    const char* reason;  // a part of the reason when refused
  };
  const Case cases[] = {
      {"its own pair", a.serverCert, a.serverKey, true, ""},
      {"the other set's pair", b.serverCert, b.serverKey, true, ""},
      {"a key of another certificate", a.serverCert, b.serverKey, false, "not the certificate's"},
      {"no certificate file", first.path() + "/none.pem", a.serverKey, false, "none.pem"},
      {"a key file without a key", a.serverCert, a.serverCert, false, "no private key"},
      {"a key of another kind, read and refused", a.serverCert, rsaKey, false, "not the certificate's"},
      {"a key file with the certificate before the key", a.serverCert, certThenKey, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    std::string why;
    ASSERT_EQ(UseServerTlsFiles(ctx.get(), c.cert, c.key, &why), c.ok) << why;
    if (!c.ok) {
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(X509_cmp(SSL_CTX_get0_certificate(ctx.get()), CertificateIn(c.cert).get()), 0);
  }
  // Files written again at the same place with new contents are decoded again.
  const auto before = CertificateIn(a.serverCert);
  TestCertificates::Generate(first.path());
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  ASSERT_TRUE(UseServerTlsFiles(ctx.get(), a.serverCert, a.serverKey));
  EXPECT_NE(X509_cmp(SSL_CTX_get0_certificate(ctx.get()), before.get()), 0) << "the old certificate was kept";
  EXPECT_EQ(X509_cmp(SSL_CTX_get0_certificate(ctx.get()), CertificateIn(a.serverCert).get()), 0);
}

// The group a client offering those groups (the machine's own list when none) agrees on with an
// HTTPS server of ours, with the certificate checked against the CA; 0 when the handshake fails.
int NegotiatedGroup(int port, const std::string& caFile, const char* groups, bool ours) {
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
  SSL_CTX_load_verify_locations(ctx.get(), caFile.c_str(), nullptr);
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  if (groups) SSL_CTX_set1_groups_list(ctx.get(), groups);
  if (ours) engine::tls::PreferFastKeyExchange(ctx.get());
  int group = 0;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    SSL* ssl = SSL_new(ctx.get());
    SSL_set_fd(ssl, fd);
    SSL_set_tlsext_host_name(ssl, "localhost");
    SSL_set1_host(ssl, "localhost");
    if (SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK) group = SSL_get_negotiated_group(ssl);
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::close(fd);
  return group;
}

TEST(ServerTls, OurEndsAgreeOnX25519AndAPeerOfferingOnlyASlowerCurveIsStillServed) {
  engine::TempDir dir;
  const TlsFiles files = TestCertificates::Generate(dir.path());
  std::unique_ptr<httplib::SSLServer> https = MakeHttpsServer(files.serverCert, files.serverKey, HttpLimits{});
  ASSERT_TRUE(https->is_valid());
  https->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  const int port = https->bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { https->listen_after_bind(); });
  struct Case {
    const char* what;
    const char* groups;
    bool ours;
    int expected;
  };
  const Case cases[] = {
      {"our client", nullptr, true, NID_X25519},
      {"a client of P-384 alone", "P-384", false, NID_secp384r1},
      {"a client of P-256 alone", "P-256", false, NID_X9_62_prime256v1},
      {"a client of P-521 alone", "P-521", false, NID_secp521r1},
  };
  for (const Case& c : cases) EXPECT_EQ(NegotiatedGroup(port, files.caCert, c.groups, c.ours), c.expected) << c.what;
  // A client that trusts another CA is refused, as before.
  engine::TempDir other;
  EXPECT_EQ(NegotiatedGroup(port, TestCertificates::Generate(other.path()).caCert, nullptr, true), 0);
  https->stop();
  serving.join();
}

}  // namespace
}  // namespace server
