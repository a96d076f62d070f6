// XML with type letters: malformed or over-deep documents raise a parse error, never a crash;
// document types are never expanded.
#include <cstdint>
#include <string_view>

#include "core/cson/CSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto c = CSON::CreateByXml(text);
    (void)c->ToJsonString();
    (void)c->ToStored();
  } catch (const CSON::ParseError&) {
  }
  return 0;
}
