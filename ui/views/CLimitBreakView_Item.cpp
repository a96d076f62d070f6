/*
 * Stores a gem's mode and swaps its sprite to match.
 */
#include "ui/views/CLimitBreakView_Item.h"

CLIENT_REGISTER_COMPONENT(CLimitBreakView_Item);

void CLimitBreakView_Item::SetMode(EGemMode mode) {
  // Stored before the renderer check, so Mode() is right even with nothing to draw on.
  mode_ = mode;
  engine::SpriteRenderer* renderer = spriteRenderer.Get();
  if (!renderer) return;
  renderer->sprite(mode == EGemMode::Full ? FullGen : mode == EGemMode::Half ? HalfGen : nullptr);
}
