/*
 * Keeps the list of live cameras and converts points between world, viewport and screen. World to
 * screen goes through a CameraPointProjection snapshot; the way back goes from screen to viewport,
 * through the projection frame to normalised coordinates, and by FromNormalized into the world.
 * Both ways use the same frame, aspect and field of view, so a change to one formula needs the
 * matching change in the other.
 */
#include "engine/render/Camera.h"
#include "engine/render/CameraPointProjection.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT_AS(engine::Camera, "Camera");

namespace engine {

namespace {
// Never destroyed: cameras held by objects that outlive the statics still leave it at exit.
std::vector<Camera*>& LiveCameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}
}  // namespace

Camera::Camera() { LiveCameras().push_back(this); }
// Copies every field (keep in step with the member list): a clone is a camera of its own.
Camera::Camera(const Camera& other)
    : Cloneable(other),
      rect_(other.rect_),
      orthographic_(other.orthographic_),
      orthographicSize_(other.orthographicSize_),
      fieldOfView_(other.fieldOfView_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_),
      depth_(other.depth_),
      backgroundColor_(other.backgroundColor_),
      cullingMask_(other.cullingMask_),
      clearFlags_(other.clearFlags_),
      targetTexture_(other.targetTexture_),
      projectionFrame_(other.projectionFrame_),
      projectionAspect_(other.projectionAspect_),
      customProjection_(other.customProjection_) {
  // The default constructor does not run for a clone, so it has to enter the list here.
  LiveCameras().push_back(this);
}
Camera::~Camera() {
  auto& all = LiveCameras();
  // Removing this way keeps the other cameras in the order they were made.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}
// This is the live list itself, not a copy: making or destroying a camera while iterating over it
// invalidates the iteration.
const std::vector<Camera*>& Camera::AllCameras() { return LiveCameras(); }

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

void Camera::pixelRect(Rect pixels) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Without a screen size there are no fractions to work out, so the viewport stays as it was.
  if (w <= 0.0f || h <= 0.0f) return;
  rect_ = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

int32_t Camera::pixelWidth() const { return static_cast<int32_t>(std::lround(pixelRect().width)); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.width > 0.0f && p.height > 0.0f ? p.width / p.height : 1.0f;
}

CameraPointProjection::CameraPointProjection(const Camera& camera)
    : pixels_(camera.pixelRect()),
      frame_(camera.projectionFrame()),
      aspect_(camera.projectionAspect()),
      orthographic_(camera.orthographic()),
      orthographicSize_(camera.orthographicSize()) {
  // Without a transform the projection takes world points as camera space, as FromNormalized does
  // on the way back.
  if (Transform* t = camera.transform()) {
    posed_ = true;
    inverseTurn_ = Quaternion::Inverse(t->rotation());
    position_ = t->position();
  }
  if (!orthographic_) tanHalf_ = std::tan(camera.fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return CameraPointProjection(*this).WorldToScreenPoint(world); }

// The edges lie at -1 and 1. With an orthographic size of 5 and an aspect of 2, nx = 1 is 10 units
// to the right at any depth. In perspective the offset grows with z, so at z = 0 every point falls
// on the camera's own position.
Vector3 Camera::FromNormalized(float nx, float ny, float z) const {
  Vector3 local;
  const float aspectOf = projectionAspect();
  if (orthographic_) {
    local = {nx * orthographicSize_ * aspectOf, ny * orthographicSize_, z};
  } else {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * 3.14159265358979f / 180.0f);
    local = {nx * z * tanHalf * aspectOf, ny * z * tanHalf, z};
  }
  if (Transform* t = transform()) return t->position() + t->rotation() * local;
  return local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return CameraPointProjection(*this).WorldToViewportPoint(world); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Rect f = projectionFrame();
  // Undoes the frame: with x 0.25 and width 0.5, a viewport x of 0.75 gives 1, which becomes the
  // right edge at nx = 1. A frame without width or height gives 0, the left or bottom edge.
  const float fx = f.width != 0.0f ? (viewport.x - f.x) / f.width : 0.0f;
  const float fy = f.height != 0.0f ? (viewport.y - f.y) / f.height : 0.0f;
  return FromNormalized(fx * 2.0f - 1.0f, fy * 2.0f - 1.0f, viewport.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect p = pixelRect();
  return {p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect p = pixelRect();
  // An empty viewport has no inside: every point maps to its origin.
  const float vx = p.width != 0.0f ? (screen.x - p.x) / p.width : 0.0f;
  const float vy = p.height != 0.0f ? (screen.y - p.y) / p.height : 0.0f;
  return {vx, vy, screen.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  constexpr float kNear = 0.3f;
  Ray ray;
  Vector3 forward{0.0f, 0.0f, 1.0f};
  if (Transform* t = transform()) forward = t->rotation() * forward;
  if (orthographic_) {
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, kNear});
    ray.direction = forward;
  } else {
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, kNear});
    // A second point under the same pixel, one unit deeper; in perspective the line through both
    // gives the ray's direction.
    Vector3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f + kNear});
    Vector3 d = far - ray.origin;
    float m = d.magnitude();
    // The camera's forward stands in when the two points coincide, which avoids a division by
    // zero.
    ray.direction = m > 0.0f ? d / m : forward;
  }
  return ray;
}

}  // namespace engine
