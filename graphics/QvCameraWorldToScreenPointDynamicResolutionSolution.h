#pragma once
// Screen rays that dynamic resolution does not shift: cast with the camera's viewport set to the
// whole screen, then put back.
#include "engine/render/Camera.h"

class QvCameraWorldToScreenPointDynamicResolutionSolution {
 public:
  static engine::Ray ScreenPointToRayUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector2 screenPoint) {
    const engine::Rect saved = camera->rect();
    camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    camera->rect(saved);
    return ray;
  }
  // The same for a point's projection to the screen and back.
  static engine::Vector3 WorldToScreenPointUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector3 world) {
    const engine::Rect saved = camera->rect();
    camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    camera->rect(saved);
    return screen;
  }
  static engine::Vector3 ScreenToWorldPointUsingRawProjectionMatrix(engine::Camera* camera, engine::Vector3 screen) {
    const engine::Rect saved = camera->rect();
    camera->rect(engine::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
    camera->rect(saved);
    return world;
  }
};
