#include "engine/ui/CameraSpaceCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool IsCameraSpaceCanvas(const Canvas& canvas) {
  return canvas.renderMode() == RenderMode::WorldSpace && canvas.worldCamera() && canvas.transform();
}

Rect ScreenViewportOf(const Camera& camera) {
  const Rect r = camera.rect();
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float x0 = std::clamp(r.x, 0.0f, 1.0f) * w, y0 = std::clamp(r.y, 0.0f, 1.0f) * h;
  const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f) * w, y1 = std::clamp(r.y + r.height, 0.0f, 1.0f) * h;
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<CameraSpaceMap> CameraSpaceMapOf(const Canvas& canvas, const Rect& viewport) {
  if (!IsCameraSpaceCanvas(canvas) || viewport.width <= 0.0f || viewport.height <= 0.0f) return std::nullopt;
  const Camera& camera = *canvas.worldCamera();
  const Transform& t = *canvas.transform();
  const Vector3 eye = camera.transform() ? camera.transform()->position() : Vector3();
  const Vector3 at = t.position(), local = t.localPosition(), scale = t.localScale();
  // The camera looks along +z: the canvas's plane must be in front of it.
  const float distance = at.z - eye.z;
  float pixelsPerWorldUnit = 0.0f;
  if (camera.orthographic()) {
    if (camera.orthographicSize() <= 0.0f) return std::nullopt;
    pixelsPerWorldUnit = viewport.height / (2.0f * camera.orthographicSize());
  } else {
    const float halfFov = camera.fieldOfView() * 0.5f * 3.14159265358979f / 180.0f;
    if (distance <= 0.0f || std::tan(halfFov) <= 0.0f) return std::nullopt;
    pixelsPerWorldUnit = viewport.height / (2.0f * distance * std::tan(halfFov));
  }
  if (!(pixelsPerWorldUnit > 0.0f) || scale.x == 0.0f) return std::nullopt;
  // The layout places the canvas's pivot at its local position; in the world the pivot stands at
  // the canvas's position and its units are scaled by the canvas's own scale.
  CameraSpaceMap map;
  map.pixelsPerUnit = scale.x * pixelsPerWorldUnit;
  const Vector2 centre{viewport.x + viewport.width * 0.5f, viewport.y + viewport.height * 0.5f};
  map.offsetPixels = {(at.x - eye.x - local.x * scale.x) * pixelsPerWorldUnit + centre.x,
                      (at.y - eye.y - local.y * scale.x) * pixelsPerWorldUnit + centre.y};
  return map;
}

}  // namespace engine
