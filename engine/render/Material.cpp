#include "engine/render/Material.h"

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

std::shared_ptr<Material>& Sky() {
  static std::shared_ptr<Material> sky;
  return sky;
}

const ResetRegistry::Registration kReset{"engine.RenderSettings", [] { Sky().reset(); }};

}  // namespace

const std::shared_ptr<Material>& RenderSettings::skybox() { return Sky(); }
void RenderSettings::skybox(std::shared_ptr<Material> material) { Sky() = std::move(material); }

}  // namespace engine
