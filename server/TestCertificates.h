#pragma once
// A throw-away certificate authority and a server certificate for "localhost" (and 127.0.0.1),
// made with OpenSSL when a test or the local server starts. Nothing here is ever committed: the
// files are written to the folder the caller gives.
#include <string>

namespace server {

struct TlsFiles {
  std::string caCert;      // PEM of the CA, the file the client trusts
  std::string serverCert;  // PEM of the "localhost" certificate, signed by the CA
  std::string serverKey;   // PEM of its private key
};

class TestCertificates {
 public:
  // Writes ca.pem, server.pem and server.key into dir (created when missing). Raises
  // std::runtime_error when OpenSSL fails.
  static TlsFiles Generate(const std::string& dir);
  // The files of one process-wide set under the system's temporary folder, made on first use.
  static const TlsFiles& Shared();
};

}  // namespace server
