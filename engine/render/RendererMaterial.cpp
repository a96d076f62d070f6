/*
 * Builds a material from the component's fields and puts it in the chosen slot of the renderer on
 * the same object, writing only values that differ from the defaults.
 */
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
  // A filled slot ends the call, so applying twice keeps the first material. A negative slot ends
  // it too, before a material is made for nothing.
  if (!renderer || slot < 0 || renderer->sharedMaterialAt(slot)) return;
  auto material = std::make_shared<Material>(materialName);
  if (!shader.empty()) material->shaderName(shader);
  for (const std::string& keyword : keywords) material->EnableKeyword(keyword);
  if (!(color == Color::white())) material->SetColor(Material::PropertyToID("_Color"), color);
  for (const TextureSlot& t : textures) {
    if (!t.texture.empty()) material->SetTexture(t.property, t.texture);
    if (!(t.offset == Vector2{0.0f, 0.0f})) material->SetTextureOffset(t.property, t.offset);
    if (!(t.scale == Vector2{1.0f, 1.0f})) material->SetTextureScale(t.property, t.scale);
  }
  renderer->sharedMaterialAt(slot, std::move(material));
}

}  // namespace engine
