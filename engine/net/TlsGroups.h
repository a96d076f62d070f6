#pragma once
// The key-exchange groups every TLS context of the client and of the local servers offers, the
// fastest first. A machine's OpenSSL configuration may put slower curves first (P-384 is worked
// through OpenSSL's generic big-number code, X25519 and P-256 through tuned code), and a TLS 1.3
// client sends its key share for the first group only; listing ours on both ends of a link keeps
// each handshake on the fast curves. The slower ones stay listed for a peer that offers nothing
// else. Certificate checks do not depend on it.
namespace engine::tls {

inline constexpr const char* kKeyExchangeGroups = "X25519:P-256:P-384:P-521";

// Sets those groups on an OpenSSL SSL_CTX (untyped, so that this header needs no OpenSSL header).
// False when OpenSSL refuses the list; the context keeps its former groups then.
bool PreferFastKeyExchange(void* sslContext);

}  // namespace engine::tls
