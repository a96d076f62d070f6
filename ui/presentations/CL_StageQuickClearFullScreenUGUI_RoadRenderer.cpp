/*
 * Places a picture at the size of its sprite's rect and hands back a width from which a caller can
 * lay out the next piece.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_RoadRenderer.h"

#include "engine/object/RectTransform.h"

CLIENT_REGISTER_COMPONENT(CL_StageQuickClearFullScreenUGUI_RoadRenderer);

float CL_StageQuickClearFullScreenUGUI_RoadRenderer::SetPiece(engine::Image* image,
                                                               std::shared_ptr<const engine::Sprite> sprite, float pivotY) {
  // Both sizes are read before the sprite is moved from. The width comes back even without an
  // image, and a missing sprite counts as 0 by 0.
  const float width = sprite ? sprite->rect.width : 0.0f;
  if (image == nullptr) return width;
  const float height = sprite ? sprite->rect.height : 0.0f;
  image->sprite(std::move(sprite));
  if (engine::RectTransform* rt = image->rectTransform()) {
    rt->sizeDelta({width, height});
    rt->pivot({rt->pivot().x, pivotY});
    rt->anchoredPosition({rt->anchoredPosition().x, 0.0f});
  }
  return width;
}

float CL_StageQuickClearFullScreenUGUI_RoadRenderer::Set(std::shared_ptr<const engine::Sprite> sprite) {
  return SetPiece(image.Get(), std::move(sprite), 1.0f) - 2.0f;
}
