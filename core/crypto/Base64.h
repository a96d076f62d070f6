#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) over OpenSSL.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base64 {

struct FormatError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

std::string Encode(const uint8_t* data, size_t size);
inline std::string Encode(const std::vector<uint8_t>& bytes) { return Encode(bytes.data(), bytes.size()); }
// Blanks, tabs and line breaks (wrapped text) are ignored; anything else that is
// not Base64 raises FormatError.
std::vector<uint8_t> Decode(std::string_view text);

}  // namespace base64
