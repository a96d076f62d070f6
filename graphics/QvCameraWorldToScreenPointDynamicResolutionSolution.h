#pragma once
// World and screen conversions that dynamic resolution does not shift: done with the camera's
// viewport set to the whole screen and its own projection (no scissor framing), then both put
// back.
#include "engine/render/Camera.h"

class QvCameraWorldToScreenPointDynamicResolutionSolution {
 private:
  template <class Convert>
  static auto Raw(engine::Camera* camera, Convert convert) {
    const engine::Rect savedRect = camera->rect();
    const bool custom = camera->hasCustomProjection();
    const engine::Rect savedFrame = camera->projectionFrame();
    const float savedAspect = camera->projectionAspect();
    camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    camera->ResetProjectionMatrix();
    const auto result = convert();
    camera->rect(savedRect);
    if (custom) camera->SetProjectionFrame(savedFrame, savedAspect);
    return result;
  }

 public:
  static engine::Ray ScreenPointToRayUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector2 screenPoint) {
    return Raw(camera, [&] { return camera->ScreenPointToRay(screenPoint); });
  }
  static engine::Vector3 WorldToScreenPointUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector3 world) {
    return Raw(camera, [&] { return camera->WorldToScreenPoint(world); });
  }
  static engine::Vector3 ScreenToWorldPointUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector3 screen) {
    return Raw(camera, [&] { return camera->ScreenToWorldPoint(screen); });
  }
};
