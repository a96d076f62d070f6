#include "engine/render/Material.h"

#include <mutex>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

std::shared_ptr<Material>& Sky() {
  static std::shared_ptr<Material> sky;
  return sky;
}

const ResetRegistry::Registration kReset_Material{"engine.RenderSettings", [] { Sky().reset(); }};

}  // namespace

int32_t Material::PropertyToID(const std::string& property) {
  // Ids only ever grow, so a reset between tests is not needed: a name keeps its id.
  static std::mutex mutex;
  static std::unordered_map<std::string, int32_t> ids;
  std::lock_guard<std::mutex> lock(mutex);
  // Looked up before anything is made: most calls ask for a name that has its id already.
  auto [it, added] = ids.try_emplace(property, static_cast<int32_t>(ids.size()) + 1);
  return it->second;
}

const std::shared_ptr<Material>& RenderSettings::skybox() { return Sky(); }
void RenderSettings::skybox(std::shared_ptr<Material> material) { Sky() = std::move(material); }

}  // namespace engine
