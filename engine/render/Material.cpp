#include "engine/render/Material.h"

#include <mutex>

namespace engine {

int32_t Material::PropertyToID(const std::string& property) {
  // Ids only ever grow, so a reset between tests is not needed: a name keeps its id.
  static std::mutex mutex;
  static std::unordered_map<std::string, int32_t> ids;
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, added] = ids.emplace(property, static_cast<int32_t>(ids.size()) + 1);
  return it->second;
}

}  // namespace engine
