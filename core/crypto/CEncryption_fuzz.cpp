// Decrypt of arbitrary text: it must return text or raise CryptographicError, never crash. The
// first byte picks the pass phrase so that matching phrases are reached as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/crypto/CEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* kPhrases[] = {"fuzz-phrase", "", "中文"};
  std::string phrase = size > 0 ? kPhrases[data[0] % 3] : kPhrases[0];
  std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  try {
    std::string plain = CEncryption::Decrypt(text, phrase);
    (void)plain;
  } catch (const CEncryption::CryptographicError&) {
  }
  return 0;
}
