#pragma once
// A camera: where on the screen it draws (its viewport), how it projects (orthographic size or
// field of view) and the colour it clears to. Nothing is drawn; the state is what callers read.
#include "engine/object/Behaviour.h"
#include "engine/base/Math.h"

namespace engine {

class Camera : public Cloneable<Camera, Behaviour> {
 public:
  // The viewport in screen fractions, (0, 0, 1, 1) by default.
  Rect rect() const { return rect_; }
  void rect(Rect normalized) { rect_ = normalized; }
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
  Color backgroundColor() const { return backgroundColor_; }
  void backgroundColor(Color c) { backgroundColor_ = c; }

  // Screen pixels from the bottom left; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;

 private:
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 0.0f};
};

}  // namespace engine
