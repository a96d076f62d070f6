// Bundle files from outside: the table of contents and every body go through the same reading
// as a downloaded bundle; nothing may crash or read past the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bundle = engine::AssetBundle::LoadFromMemory("fuzz", std::move(bytes), 0, error);
  if (!bundle) return 0;
  for (const auto& asset : bundle->LoadAllAssets()) (void)asset->name();
  bundle->Unload(true);
  return 0;
}
