// A truncated or corrupt stored object is rejected, never a crash or an unbounded allocation;
// what decodes re-encodes to bytes that decode to the same object.
#include <cstdint>
#include <cstdlib>

#include "core/cson/CSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSON c;
  // A message kept to be read later is taken or refused exactly as one read at once.
  CSON kept;
  bool keptOk = kept.ParseStoredDeferred(data, size);
  if (!c.ParseStored(data, size)) {
    if (keptOk) std::abort();
    return 0;
  }
  if (!keptOk || kept.ToStored() != c.ToStored()) std::abort();
  std::string once = c.ToStored();
  auto back = CSON::FromStored(once);
  if (!back || back->ToStored() != once) std::abort();
  (void)c.ToJsonString();
  (void)c.ToString();
  auto copy = c.Clone();
  copy->ResortElement();
  return 0;
}
