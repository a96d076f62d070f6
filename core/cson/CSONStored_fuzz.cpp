// A truncated or corrupt stored object is rejected, never a crash or an unbounded allocation;
// what decodes re-encodes to bytes that decode to the same object.
#include <cstdint>
#include <cstdlib>

#include "core/cson/CSON.h"
#include "core/cson/CSONKept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSON c;
  // A message kept to be read later is taken or refused exactly as one read at once.
  CSON kept;
  bool keptOk = kept.ParseStoredDeferred(data, size);
  if (!c.ParseStored(data, size)) {
    if (keptOk) std::abort();
    return 0;
  }
  // A flag answered from the kept bytes is the one the read object gives, for its own keys too.
  std::vector<std::string> keys = c.Keys();
  keys.push_back("_dead");
  for (const std::string& key : keys) {
    CSON unread;
    if (!unread.ParseStoredDeferred(data, size)) std::abort();
    for (bool fallback : {false, true})
      if (csonkept::GetBoolean(unread, key, fallback) != c.GetBoolean(key, fallback)) std::abort();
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
