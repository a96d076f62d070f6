/*
 * Shows a scenery picture through the road renderer's SetPiece with pivot y 0, so objects and road
 * pieces share one placement rule.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_BGObjectRenderer.h"

#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_RoadRenderer.h"

CLIENT_REGISTER_COMPONENT(CL_StageQuickClearFullScreenUGUI_BGObjectRenderer);

float CL_StageQuickClearFullScreenUGUI_BGObjectRenderer::Set(std::shared_ptr<const engine::Sprite> sprite) {
  return CL_StageQuickClearFullScreenUGUI_RoadRenderer::SetPiece(image.Get(), std::move(sprite), 0.0f);
}
