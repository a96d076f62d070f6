#pragma once
// A world-space canvas bound to a camera is drawn where that camera sees it: its units are world
// units in front of the camera, so a camera that moves (a shake, a pan) or changes its size moves
// and scales the canvas's picture with the rest of what it sees. Screen canvases (over the screen
// or through a camera) stay fixed to the screen as before.
#include <optional>

#include "engine/base/Math.h"

namespace engine {

class Camera;
class Canvas;

struct CameraSpaceMap {
  float pixelsPerUnit = 1.0f;
  Vector2 offsetPixels;  // target pixel = canvas unit × pixelsPerUnit + offsetPixels
  Vector2 ToPixels(Vector2 unit) const { return {unit.x * pixelsPerUnit + offsetPixels.x, unit.y * pixelsPerUnit + offsetPixels.y}; }
  Vector2 ToUnits(Vector2 pixel) const {
    return {(pixel.x - offsetPixels.x) / pixelsPerUnit, (pixel.y - offsetPixels.y) / pixelsPerUnit};
  }
};

// Whether the canvas is drawn in its camera's space (a world-space root canvas with a camera).
bool IsCameraSpaceCanvas(const Canvas& canvas);
// The camera's viewport on the screen, in pixels from the bottom left.
Rect ScreenViewportOf(const Camera& camera);
// How the canvas's units land on the pixels of the camera's viewport (pixels of the target the
// camera draws into). None when the canvas is not drawn in a camera's space or lies behind the
// camera, or the camera sees nothing.
std::optional<CameraSpaceMap> CameraSpaceMapOf(const Canvas& canvas, const Rect& viewportPixels);

}  // namespace engine
