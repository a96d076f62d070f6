#include "battle/input/CB_ANVSupport.h"

#include <unordered_map>

#include "battle/core/CB_Camera.h"
#include "core/math/CB_Setting.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace anv {
namespace {
std::unordered_map<std::string, std::shared_ptr<engine::Material>>& Materials() {
  static std::unordered_map<std::string, std::shared_ptr<engine::Material>> materials;
  return materials;
}
const engine::ResetRegistry::Registration kResetMaterials{"PreviewMaterials", [] { Materials().clear(); }};
}  // namespace

std::shared_ptr<engine::Material> MaterialNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  std::shared_ptr<engine::Material>& slot = Materials()[name];
  if (!slot) slot = std::make_shared<engine::Material>(name);
  return slot;
}

void AssignMaterial(engine::Renderer* renderer, const std::string& name) {
  if (renderer) renderer->sharedMaterial(MaterialNamed(name));
}

std::string MaterialName(const engine::Renderer* renderer) {
  return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->name() : std::string();
}

engine::Vector3 World(const CGridVector& grid) { return grid.ToVector3(); }
float World(const CGridUnit& length) { return length.engineUnit(); }

engine::Vector3 CameraPosition() {
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* main = camera ? camera->mainCamera.Get() : nullptr;
  return main && main->transform() ? main->transform()->position() : engine::Vector3::zero();
}

void SetTextureOffset(const std::shared_ptr<engine::Material>& material, engine::Vector2 offset,
                      const std::string& texture) {
  if (material) material->SetTextureOffset(texture, offset);
}

engine::Vector2 TextureOffset(const std::shared_ptr<engine::Material>& material, const std::string& texture) {
  if (!material) return {};
  return material->GetTextureOffset(texture);
}

}  // namespace anv
