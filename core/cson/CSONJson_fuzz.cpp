// Malformed JSON must give a parse error, never a crash; what reads must write back stably.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/cson/CSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CSON::CSONPtr c;
  try {
    c = CSON::FromJSON(text);
  } catch (const CSON::ParseError&) {
    return 0;
  }
  std::string once = c->ToJsonString();
  std::string twice = CSON::FromJSON(once)->ToJsonString();
  if (once != twice) std::abort();
  std::string stored = c->ToStored();
  auto back = CSON::FromStored(stored);
  if (!back || back->ToStored() != stored) std::abort();
  return 0;
}
