#pragma once
// A camera's projection as it stands at one moment: its pose, field of view and viewport read
// once, so that many points (the corners of every body on a field) are projected without reading
// them again for each point. It gives exactly what the camera's own projections give then. The
// projections are defined here, so that a loop over many points has them inline.
#include "engine/base/Math.h"

namespace engine {

class Camera;

class CameraPointProjection {
 public:
  explicit CameraPointProjection(const Camera& camera);
  // Screen pixels from the bottom left; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Fractions of the camera's viewport (0..1 inside it), z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;

 private:
  bool posed_ = false;
  Quaternion inverseTurn_;
  Vector3 position_;
  Rect pixels_;
  Rect frame_;
  float aspect_ = 1.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 0.0f;
  float tanHalf_ = 0.0f;
};

inline Vector3 CameraPointProjection::WorldToScreenPoint(Vector3 world) const {
  const Vector3 local = posed_ ? inverseTurn_ * (world - position_) : world;
  float nx = 0.0f, ny = 0.0f;
  if (orthographic_) {
    if (orthographicSize_ != 0.0f) {
      nx = local.x / (orthographicSize_ * aspect_);
      ny = local.y / orthographicSize_;
    }
  } else if (local.z != 0.0f) {
    nx = local.x / (local.z * tanHalf_ * aspect_);
    ny = local.y / (local.z * tanHalf_);
  }
  // The projection's picture (0..1 across) lies at its frame inside the viewport.
  const Rect& f = frame_;
  const float vx = f.x + (nx * 0.5f + 0.5f) * f.width, vy = f.y + (ny * 0.5f + 0.5f) * f.height;
  return {pixels_.x + vx * pixels_.width, pixels_.y + vy * pixels_.height, local.z};
}

inline Vector3 CameraPointProjection::WorldToViewportPoint(Vector3 world) const {
  const Vector3 screen = WorldToScreenPoint(world);
  const Rect& p = pixels_;
  // An empty viewport has no inside: every point maps to its origin.
  const float vx = p.width != 0.0f ? (screen.x - p.x) / p.width : 0.0f;
  const float vy = p.height != 0.0f ? (screen.y - p.y) / p.height : 0.0f;
  return {vx, vy, screen.z};
}

}  // namespace engine
