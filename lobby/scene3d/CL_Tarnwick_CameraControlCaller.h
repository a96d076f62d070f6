#pragma once
// Put on scene objects so that touching them swipes the lobby camera like the swipe surface does.
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/MouseEvents.h"

class CL_Tarnwick_CameraControlCaller : public engine::MonoBehaviour, public engine::IMouseHandler {
 public:
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
};
