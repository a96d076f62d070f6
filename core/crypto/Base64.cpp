/*
 * Converts between bytes and Base64 text with OpenSSL's block functions. Decode does its own
 * filtering and padding checks first, because the block decoder reports padding as zero bytes
 * instead of leaving it out.
 */
#include "core/crypto/Base64.h"

#include <openssl/evp.h>

#include <limits>

namespace base64 {

std::string Encode(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  // Keeps the encoded length within int: 1610612733 bytes become 2147483644 characters.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max() / 4 * 3)) throw std::length_error("Base64 input too large");
  std::string out(4 * ((size + 2) / 3), '\0');
  // EVP_EncodeBlock also writes a NUL after the text, which lands on the string's own terminator.
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::vector<uint8_t> Decode(std::string_view text) {
  static constexpr const char* kError =
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
      "characters, or an illegal character among the padding characters.";
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!alpha && c != '=') throw FormatError(kError);
    clean.push_back(c);
  }
  if (clean.empty()) return {};
  if (clean.size() % 4 != 0) throw FormatError(kError);
  size_t pad = 0;
  while (pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  if (pad > 2) throw FormatError(kError);
  // Padding may stand only at the end, so "A=BC" is refused here.
  for (size_t i = 0; i + pad < clean.size(); ++i)
    if (clean[i] == '=') throw FormatError(kError);
  if (clean.size() > static_cast<size_t>(std::numeric_limits<int>::max())) throw FormatError(kError);
  std::vector<uint8_t> out(clean.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) throw FormatError(kError);
  // "TQ==" decodes to 3 bytes, and taking off its 2 padding characters leaves the 1 real byte.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

}  // namespace base64
