// The parts of CUtility that reach into the scene, the UI and the input devices.
#include "core/math/CTransformExtension.h"
#include "core/base/CUtility.h"
#include "engine/ui/Canvas.h"
#include "engine/input/InputSystem.h"
#include "engine/object/RectTransform.h"
#include "engine/app/Screen.h"

namespace {

// The rebuild hook, found on the first SkipCanvasUpdate and kept while it is suspended.
bool canvasHackField = false;
engine::Canvas::WillRenderCanvases canvasHackObject;

bool ProjectCorners(const engine::RectTransform* rectTransform, const engine::Canvas* canvas) {
  if (!rectTransform) return false;
  rectTransform->GetWorldCorners(CUtility::WorldCorners);
  engine::Camera* camera = canvas ? canvas->worldCamera() : nullptr;
  if (!camera) return false;
  for (size_t i = 0; i < 4; ++i) CUtility::ScreenCorners[i] = camera->WorldToScreenPoint(CUtility::WorldCorners[i]);
  return true;
}

}  // namespace

std::string CUtility::GetGameObjectPath(const engine::Transform* transform) { return CTransformExtension::GetPath(transform); }

engine::Rect CUtility::GetGuiSpaceRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas) {
  if (!ProjectCorners(rectTransform, canvas)) return {};
  const float height = static_cast<float>(engine::Screen::height());
  for (size_t i = 0; i < 4; ++i) {
    GuiCorners[i] = ScreenCorners[i];
    GuiCorners[i].y = height - ScreenCorners[i].y;
  }
  // Corners: bottom left, top left, top right, bottom right.
  return {GuiCorners[1].x, GuiCorners[1].y, GuiCorners[2].x - GuiCorners[1].x, GuiCorners[0].y - GuiCorners[1].y};
}

engine::Rect CUtility::GetScreenSpaceRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas) {
  if (!ProjectCorners(rectTransform, canvas)) return {};
  const auto& c = ScreenCorners;
  return {c[0].x, c[0].y, c[2].x - c[1].x, c[1].y - c[0].y};
}

void CUtility::SkipCanvasUpdate() {
  canvasHackField = true;
  // A second skip before the resume must not lose the kept hook.
  if (auto current = engine::Canvas::willRenderCanvases()) canvasHackObject = std::move(current);
  engine::Canvas::willRenderCanvases(nullptr);
}

void CUtility::ResumeCanvasUpdate() {
  if (!canvasHackField) return;
  engine::Canvas::willRenderCanvases(canvasHackObject);
}

engine::Vector3 CUtility::GetLatestTouchPosition() {
  const auto& touches = engine::InputSystem::touchscreen().touches();
  const engine::Vector2 p = touches.empty() ? engine::InputSystem::mouse().position() : touches.back().position;
  return {p.x, p.y, 0.0f};
}
