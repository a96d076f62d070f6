#pragma once
// A touch surface of the lobby's 3D scene: the engine's press, drag and release reports on its
// collider go to whichever actions are set.
#include <functional>

#include "engine/object/MonoBehaviour.h"
#include "engine/ui/MouseEvents.h"

class CL_Tarnwick_CameraControl_Collider : public engine::MonoBehaviour, public engine::IMouseHandler {
 public:
  std::function<void()> onMouseDown;
  std::function<void()> onMouseDrag;
  std::function<void()> onMouseUp;

  // The engine's reports of a press, of each frame the pointer stays down after it, and of the release.
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
};
