#pragma once
// The stored form of one design-table part: the protocol-buffer message, gzip-compressed, then
// encrypted with AES-256-CBC (PKCS#7) under a key and IV derived from the part's name (SHA-256 of
// the name for the key, MD5 of it for the IV).
#include <cstddef>
#include <string>
#include <string_view>

class TablePartCodec {
 public:
  // Inflated messages larger than this are refused (a corrupt or hostile part): the table-part
  // bound of CCompression, configurable there.
  static size_t MaxMessageSize();

  // Decrypts and inflates a part into its message bytes; false with a reason when any step fails.
  static bool Decode(std::string_view bytes, std::string_view partName, std::string& message, std::string& error);
  // The stored bytes of a message under a part name (the table compiler and tests).
  static std::string Encode(std::string_view message, std::string_view partName, int compressionLevel = 6);
};
