/*
 * Rescales the object every frame from the current screen and sprite sizes, so a resized window or
 * a swapped sprite is followed on the next Update.
 */
#include "graphics/scene/QvScaleSpriteRendererToFullScreen.h"

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvScaleSpriteRendererToFullScreen);

void QvScaleSpriteRendererToFullScreen::Update() {
  if (!spriteRenderer.Get() && gameObject()) spriteRenderer = engine::Ref<engine::SpriteRenderer>(gameObject()->GetComponent<engine::SpriteRenderer>());
  engine::SpriteRenderer* r = spriteRenderer.Get();
  engine::Transform* t = transform();
  const float h = static_cast<float>(engine::Screen::height());
  if (!r || !t || h <= 0.0f) return;
  // The sprite's own size in world units: the size the renderer draws it at before its scale.
  const engine::Vector2 size = r->size();
  if (size.x == 0.0f || size.y == 0.0f) return;
  // On a 1920 by 1080 screen this is about 1.78; a 2 by 1 sprite with magicNumber 1 is scaled by
  // 0.89 and 1, and so covers 1.78 by 1.
  const float a = static_cast<float>(engine::Screen::width()) / h;
  t->localScale({magicNumber / size.x * a, magicNumber / size.y, 0.0f});
}
