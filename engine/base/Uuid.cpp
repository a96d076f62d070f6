/*
 * Fills sixteen bytes from OpenSSL, stamps the version and variant bits over them and prints them
 * as hex; without randomness it throws instead of returning an id.
 */
#include "engine/base/Uuid.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace engine {

std::string Uuid::NewV4() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("no secure random source");
  // Only the high nibble changes: 0xAB becomes 0x4B, printed as 4b.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}

}  // namespace engine
