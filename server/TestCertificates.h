#pragma once
// A throw-away certificate authority and a server certificate for "localhost" (and 127.0.0.1),
// made with OpenSSL when a test or the local server starts. Nothing here is ever committed: the
// files are written to the folder the caller gives. The authority's own key is never written, so
// nothing but the one server certificate can ever be signed by it.
#include <string>

namespace server {

struct TlsFiles {
  std::string caCert;      // PEM of the CA, the file the client trusts
  std::string serverCert;  // PEM of the "localhost" certificate, signed by the CA
  std::string serverKey;   // PEM of its private key
};

class TestCertificates {
 public:
  // How long a new server certificate is valid.
  static constexpr long kLifetimeSeconds = 60L * 60 * 24 * 30;
  // The time a kept certificate must still be valid for to be used again: a client started now
  // may run that long and still connect.
  static constexpr long kLeastTimeLeftSeconds = 60L * 60 * 24 * 2;

  // Writes ca.pem, server.pem and server.key into dir (created when missing), the server
  // certificate valid from an hour ago until lifetimeSeconds from now. Raises std::runtime_error
  // when OpenSSL fails.
  static TlsFiles Generate(const std::string& dir, long lifetimeSeconds = kLifetimeSeconds);
  // The set an earlier Generate wrote into dir when it still serves, read back whole: the key is
  // the certificate's, the authority of ca.pem signed it for a server, neither is out of its dates
  // (nor will be within kLeastTimeLeftSeconds), and it names every host the client reaches these
  // servers by. Otherwise (a file missing, unreadable or damaged, or a check failing) a new set,
  // as Generate. Raises std::runtime_error when OpenSSL fails.
  static TlsFiles Keep(const std::string& dir);
  // The files of one process-wide set under the system's temporary folder, made on first use.
  static const TlsFiles& Shared();
};

}  // namespace server
