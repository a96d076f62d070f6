// A truncated or corrupt stored object is rejected, never a crash or an unbounded allocation;
// what decodes re-encodes to bytes that decode to the same object.
#include <cstdint>
#include <cstdlib>

#include "core/cson/CSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSON c;
  if (!c.ParseStored(data, size)) return 0;
  std::string once = c.ToStored();
  auto back = CSON::FromStored(once);
  if (!back || back->ToStored() != once) std::abort();
  (void)c.ToJsonString();
  (void)c.ToString();
  auto copy = c.Clone();
  copy->ResortElement();
  return 0;
}
