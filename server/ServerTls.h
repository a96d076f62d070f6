#pragma once
// The TLS side of every local server's context: the certificate chain and private key of its PEM
// files and the key-exchange groups of the client (engine/net/TlsGroups.h). Decoding a key through
// OpenSSL's decoders costs far more than reading the files, and the servers of one set all use the
// same files (the chat server makes a context per connection), so the decoded chain and key are
// kept by the files' contents: a file written again with other contents is decoded again.
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;

namespace server {

// Gives the context the chain and key of those files and our groups. False, with the reason in
// `why`, when a file cannot be read or decoded or the key is not the certificate's; the context
// is left without a certificate then.
bool UseServerTlsFiles(SSL_CTX* ctx, const std::string& certPath, const std::string& keyPath, std::string* why = nullptr);

// The first certificate of those files, decoded and kept as UseServerTlsFiles decodes it (so the
// contexts made from them afterwards decode nothing again), when both decode and the key is the
// certificate's; null otherwise, with the reason in `why`. The caller frees the certificate.
X509* ServerTlsCertificate(const std::string& certPath, const std::string& keyPath, std::string* why = nullptr);

}  // namespace server
