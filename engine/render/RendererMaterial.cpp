#include "engine/render/RendererMaterial.h"

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

CLIENT_REGISTER_COMPONENT_AS(engine::RendererMaterial, "RendererMaterial");

namespace engine {

void RendererMaterial::Apply() {
  GameObject* go = gameObject();
  Renderer* renderer = go ? go->GetComponent<Renderer>() : nullptr;
  if (!renderer || renderer->sharedMaterial()) return;
  auto material = std::make_shared<Material>(materialName);
  for (const std::string& keyword : keywords) material->EnableKeyword(keyword);
  for (const TextureSlot& slot : textures) material->SetTexture(slot.property, slot.texture);
  renderer->sharedMaterial(std::move(material));
}

}  // namespace engine
