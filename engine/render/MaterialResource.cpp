/*
 * Turns a data asset's text record into materials: the record is parsed and checked into a
 * resource, and each Make builds a separate material from it. MaterialRef keeps one such material
 * and loads again only when its name changes.
 */
#include "engine/render/MaterialResource.h"

#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<MaterialResource> MaterialResource::FromDataAsset(const DataAsset& asset) {
  for (const auto& part : asset.parts) {
    if (!part || part->name != kPart) continue;
    auto made = std::make_shared<MaterialResource>();
    std::string error;
    if (!ReadRecordText(part->bytes, *made, error)) {
      Debug::LogError(asset.name + ": unreadable material: " + error);
      return nullptr;
    }
    // The limit covers the three lists together: 100 keywords, 100 colors and 57 floats make 257
    // and are refused.
    if (made->keywords.size() + made->colors.size() + made->floats.size() > kMaxInputs) {
      Debug::LogError(asset.name + ": the material has too many inputs");
      return nullptr;
    }
    made->name = asset.name;
    return made;
  }
  Debug::LogError(asset.name + ": not a material");
  return nullptr;
}

std::shared_ptr<Material> MaterialResource::Make() const {
  auto m = std::make_shared<Material>(name);
  m->shaderName(shader);
  for (const std::string& k : keywords) m->EnableKeyword(k);
  for (const ColorInput& c : colors) m->SetColor(Material::PropertyToID(c.property), c.value);
  for (const FloatInput& f : floats) m->SetFloat(f.property, f.value);
  return m;
}

std::shared_ptr<Material> MaterialResource::Load(const std::string& name) {
  auto resource = Resources::Load<MaterialResource>(name);
  if (!resource) {
    Debug::LogWarning("no built-in material " + name);
    return nullptr;
  }
  return resource->Make();
}

// The name member is declared before material_, so it is read before the move empties the pointer.
MaterialRef::MaterialRef(std::shared_ptr<Material> material)
    : name(material ? material->name() : std::string()), material_(std::move(material)), madeFor_(name), made_(true) {}

const std::shared_ptr<Material>& MaterialRef::Get() const {
  if (!made_ || madeFor_ != name) {
    // Set even when the load gives null, so a missing name is not looked up again on every call.
    made_ = true;
    madeFor_ = name;
    material_ = name.empty() ? nullptr : MaterialResource::Load(name);
  }
  return material_;
}

}  // namespace engine
