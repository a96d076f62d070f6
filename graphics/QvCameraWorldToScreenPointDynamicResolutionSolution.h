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
};
