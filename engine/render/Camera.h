#pragma once
// A camera: where it draws (its viewport on the screen or on its target texture), how it projects
// (orthographic size or field of view), what it clears and with which colour. The render pipeline
// draws the cameras in ascending depth, in frames whose picture someone reads.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

namespace engine {

class RenderTexture;

// What a camera clears before it draws.
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A half line from an origin along a direction (unit length when the direction is not zero).
struct Ray {
  Vector3 origin;
  Vector3 direction{0.0f, 0.0f, 1.0f};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Cloneable<Camera, Behaviour> {
 public:
  Camera();
  Camera(const Camera& other);
  Camera& operator=(const Camera&) = default;
  ~Camera() override;
  // Every live camera, in the order they were made (the frame's renderer filters and orders them
  // instead of walking the whole scene each frame).
  static const std::vector<Camera*>& AllCameras();

  // The viewport in screen fractions, (0, 0, 1, 1) by default. The camera draws only inside it
  // (clamped to its target), whatever its projection frames.
  Rect rect() const { return rect_; }
  void rect(Rect normalized) { rect_ = normalized; }

  // A replaced projection: the picture the camera's own projection makes, for a frame of width
  // over height `aspect`, lies at `frame` (fractions of the viewport; it may reach past the
  // viewport, which cuts it). A scissor keeps the full-screen framing and shows only the part under
  // its rectangle; a squeeze puts the whole picture into a smaller viewport. Viewport points and
  // screen points follow the replaced projection.
  void SetProjectionFrame(Rect frame, float aspect) {
    projectionFrame_ = frame;
    projectionAspect_ = aspect;
    customProjection_ = true;
  }
  // Back to the camera's own projection: its picture fills the viewport at the viewport's aspect.
  void ResetProjectionMatrix() {
    projectionFrame_ = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    customProjection_ = false;
  }
  bool hasCustomProjection() const { return customProjection_; }
  Rect projectionFrame() const { return customProjection_ ? projectionFrame_ : Rect(0.0f, 0.0f, 1.0f, 1.0f); }
  // The width over height the projection is made for (the viewport's without a replacement).
  float projectionAspect() const { return customProjection_ ? projectionAspect_ : aspect(); }
  // The viewport in pixels of the current screen.
  Rect pixelRect() const;
  void pixelRect(Rect pixels);
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  // Viewport width over height (1 when the viewport is empty).
  float aspect() const;

  bool orthographic() const { return orthographic_; }
  void orthographic(bool value) { orthographic_ = value; }
  // Half the viewport's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void orthographicSize(float value) { orthographicSize_ = value; }
  // Vertical field of view in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void fieldOfView(float value) { fieldOfView_ = value; }
  // The clip planes' distances in front of the camera.
  float nearClipPlane() const { return nearClipPlane_; }
  void nearClipPlane(float value) { nearClipPlane_ = value; }
  float farClipPlane() const { return farClipPlane_; }
  void farClipPlane(float value) { farClipPlane_ = value; }
  // Cameras draw in ascending depth.
  float depth() const { return depth_; }
  void depth(float value) { depth_ = value; }
  Color backgroundColor() const { return backgroundColor_; }
  void backgroundColor(Color c) { backgroundColor_ = c; }
  // The layers the camera draws, one bit per layer (every layer by default).
  int32_t cullingMask() const { return cullingMask_; }
  void cullingMask(int32_t mask) { cullingMask_ = mask; }

  CameraClearFlags clearFlags() const { return clearFlags_; }
  void clearFlags(CameraClearFlags value) { clearFlags_ = value; }
  // The texture the camera draws into instead of the screen (not owned; null is the screen).
  RenderTexture* targetTexture() const { return targetTexture_; }
  void targetTexture(RenderTexture* value) { targetTexture_ = value; }

  // Screen pixels from the bottom left; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The inverse: a screen point at distance z in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport points are fractions of the camera's viewport (0..1 inside it), z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  // The ray from the camera through the screen point (x, y): from the near plane for a
  // perspective camera, straight ahead from the point for an orthographic one.
  Ray ScreenPointToRay(Vector2 screen) const;

  // What a template sets of a camera.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Camera, orthographic_).Key("orthographic"),
                      CLIENT_FIELD(Camera, orthographicSize_).Key("orthographicSize"),
                      CLIENT_FIELD(Camera, depth_).Key("depth"), CLIENT_FIELD(Camera, cullingMask_).Key("cullingMask"),
                      CLIENT_FIELD(Camera, clearFlags_).Key("clearFlags"),
                      CLIENT_FIELD(Camera, backgroundColor_).Key("backgroundColor"),
                      CLIENT_FIELD(Camera, fieldOfView_).Key("fieldOfView")};
  }

 private:
  // A new member is also copied by the copy constructor.
  // Camera space from normalised device x and y (-1..1) at distance z, and back.
  Vector3 FromNormalized(float nx, float ny, float z) const;
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
  float depth_ = 0.0f;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
  int32_t cullingMask_ = -1;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  RenderTexture* targetTexture_ = nullptr;
  Rect projectionFrame_{0.0f, 0.0f, 1.0f, 1.0f};
  float projectionAspect_ = 1.0f;
  bool customProjection_ = false;
};

}  // namespace engine

CLIENT_ENUM(engine::CameraClearFlags, Skybox, SolidColor, Depth, Nothing);
