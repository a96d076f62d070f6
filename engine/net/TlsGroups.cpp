/*
 * Applies the shared group list to a caller's OpenSSL context.
 */
#include "engine/net/TlsGroups.h"

#include <openssl/ssl.h>

namespace engine::tls {

bool PreferFastKeyExchange(void* sslContext) {
  // A null context gives false before OpenSSL is called.
  return sslContext && SSL_CTX_set1_groups_list(static_cast<SSL_CTX*>(sslContext), kKeyExchangeGroups) == 1;
}

}  // namespace engine::tls
