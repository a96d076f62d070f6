/*
 * Holds the table of preview materials, one shared instance per name, and small helpers for
 * renderers, grid values and the camera that accept missing objects. Since materials are shared, a
 * colour or texture offset set on one shows on every renderer that uses it.
 */
#include "battle/input/CB_ANVSupport.h"

#include <string_view>
#include <unordered_map>

#include "battle/core/CB_Camera.h"
#include "core/math/CB_Setting.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace anv {
namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
std::unordered_map<std::string, std::shared_ptr<engine::Material>>& Materials() {
  static std::unordered_map<std::string, std::shared_ptr<engine::Material>> materials;
  return materials;
}
// Clearing drops only the table's references: a renderer still holding a material keeps it, while
// the next lookup of that name makes a new one.
const engine::ResetRegistry::Registration kResetMaterials{"PreviewMaterials", [] { Materials().clear(); }};
}  // namespace

std::shared_ptr<engine::Material> MaterialNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  // The lookup inserts an empty slot for a new name; the reference lets it be filled in place.
  std::shared_ptr<engine::Material>& slot = Materials()[name];
  if (!slot) {
    slot = std::make_shared<engine::Material>(name);
    // A fill ("...Fill") lies over the whole area under the units it reaches: a faint see-through
    // wash of its team's colour, never an opaque plate hiding the ground and the units' circles.
    constexpr std::string_view kFill = "Fill";
    // The length test comes first because the unsigned subtraction would wrap for a shorter name.
    // "EnemyFill" passes and turns reddish, "AreaFill" turns light blue, and "FillLine" is left
    // alone.
    if (name.size() >= kFill.size() && name.compare(name.size() - kFill.size(), kFill.size(), kFill) == 0) {
      static const int32_t kColor = engine::Material::PropertyToID("_Color");
      const bool hostile = name.find("Enemy") != std::string::npos || name.find("Error") != std::string::npos;
      slot->SetColor(kColor, hostile ? engine::Color(1.0f, 0.35f, 0.25f, 0.22f) : engine::Color(0.4f, 0.9f, 1.0f, 0.22f));
    }
  }
  return slot;
}

void AssignMaterial(engine::Renderer* renderer, const std::string& name) {
  // An empty name clears the renderer's material, as MaterialNamed then returns null.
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
