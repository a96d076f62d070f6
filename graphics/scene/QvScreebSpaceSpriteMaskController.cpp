/*
 * Both methods look the sprite renderer up on each call and keep no pointer, so one added later is
 * found; without one, switching does nothing.
 */
#include "graphics/scene/QvScreebSpaceSpriteMaskController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"

CLIENT_REGISTER_COMPONENT(QvScreebSpaceSpriteMaskController);

bool QvScreebSpaceSpriteMaskController::GetSpriteRendererEnabled() const {
  const auto* sprite = GetComponent<engine::SpriteRenderer>();
  return sprite && sprite->enabled();
}

void QvScreebSpaceSpriteMaskController::SetScreenSpaceSpriteMaskOnOff(bool shouldRender) {
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->enabled(shouldRender);
}
