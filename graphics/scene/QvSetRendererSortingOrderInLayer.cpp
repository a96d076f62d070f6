#include "graphics/scene/QvSetRendererSortingOrderInLayer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvSetRendererSortingOrderInLayer);

void QvSetRendererSortingOrderInLayer::Update() {
  // The search repeats each frame until one reference is filled, so a renderer added later is
  // picked up. The general kind is tried first and the sprite kind only when that fails.
  if (!r && !spriteRenderer) {
    if (auto* found = GetComponent<engine::Renderer>()) r = engine::Ref<engine::Renderer>(found);
    else if (auto* sprite = GetComponent<engine::SpriteRenderer>()) spriteRenderer = engine::Ref<engine::SpriteRenderer>(sprite);
  }
  if (engine::Renderer* renderer = r.Get()) renderer->sortingOrder(newOrderInLayer);
  else if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->sortingOrder(newOrderInLayer);
}
