#pragma once
// The bytes of a request envelope, shared by the client that writes them and the server that
// reads them. All integers are 32-bit signed little-endian; a text is its UTF-8 byte count and
// the bytes, a byte block its length and the bytes:
//
//   int32 H, header block (int32 version, text wrapped key, text wrapped IV), int32 B, body
//
// The wrapped key and IV are Base64 of their RSA encryption; the body is the AES-CBC cipher
// text of the form's JSON.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CWebEnvelope {
 public:
  static constexpr int32_t kVersion = 1;
  // The largest header block and body a reader accepts; no form of this client comes near.
  static constexpr int32_t kMaxHeaderSize = 64 * 1024;
  static constexpr int32_t kMaxBodySize = 16 * 1024 * 1024;

  // A form: text keys and text values.
  using Form = std::map<std::string, std::string>;

  struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  struct Parts {
    int32_t version = kVersion;
    std::string wrappedKey;
    std::string wrappedIv;
    std::vector<uint8_t> body;
  };

  // The header block alone, and the whole envelope.
  static std::vector<uint8_t> WriteHeader(int32_t version, std::string_view wrappedKey, std::string_view wrappedIv);
  static std::vector<uint8_t> Write(const Parts& parts);
  // Raises FormatError for truncated data, negative or oversized lengths, trailing bytes and
  // null texts.
  static Parts Read(const uint8_t* data, size_t size);
  static Parts Read(const std::vector<uint8_t>& bytes) { return Read(bytes.data(), bytes.size()); }

  // The form's JSON text: one string member per entry, in the CSON object's key order.
  static std::string FormJson(const Form& form);
  // The form of a JSON text; raises FormatError unless it is an object whose members are all
  // strings.
  static Form ReadFormJson(std::string_view json);
};
