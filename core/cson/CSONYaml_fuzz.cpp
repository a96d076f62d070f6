// Tagged YAML documents: malformed text is the YAML library's error, over-deep or alias-heavy
// documents a logged error and an empty object.
#include <cstdint>
#include <string>

#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "engine/base/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Debug::SetEchoToStderr(false), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  YAML::Node node;
  try {
    node = YAML::Load(text);
  } catch (const YAML::Exception&) {
    return 0;
  }
  try {
    if (auto c = CSON::LoadCSONByYaml(node)) (void)c->ToJsonString();
    if (auto a = CSON::LoadCSONArrayByYaml(node)) (void)CSON::ToJsonArrayString(*a);
  } catch (const YAML::Exception&) {
    // Dumping an odd non-scalar node may still be refused by the library.
  }
  return 0;
}
