#include "engine/render/Camera.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/app/Screen.h"

namespace engine {

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

void Camera::pixelRect(Rect pixels) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (w <= 0.0f || h <= 0.0f) return;
  rect_ = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

int32_t Camera::pixelWidth() const { return static_cast<int32_t>(std::lround(pixelRect().width)); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.width > 0.0f && p.height > 0.0f ? p.width / p.height : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 local = world;
  if (Transform* t = transform()) local = Quaternion::Inverse(t->rotation()) * (world - t->position());
  const Rect p = pixelRect();
  float nx = 0.0f, ny = 0.0f;
  if (orthographic_) {
    if (orthographicSize_ != 0.0f) {
      nx = local.x / (orthographicSize_ * aspect());
      ny = local.y / orthographicSize_;
    }
  } else if (local.z != 0.0f) {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * 3.14159265358979f / 180.0f);
    nx = local.x / (local.z * tanHalf * aspect());
    ny = local.y / (local.z * tanHalf);
  }
  return {p.x + (nx * 0.5f + 0.5f) * p.width, p.y + (ny * 0.5f + 0.5f) * p.height, local.z};
}

}  // namespace engine
