#pragma once
// A camera's projection as it stands at one moment: its pose, field of view and viewport read
// once, so that many points (the corners of every body on a field) are projected without reading
// them again for each point. It gives exactly what the camera's own projections give then.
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

}  // namespace engine
