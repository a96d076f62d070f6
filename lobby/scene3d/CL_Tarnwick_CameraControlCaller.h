#pragma once
// Put on scene objects so that touching them swipes the lobby camera like the swipe surface does.
#include "engine/object/MonoBehaviour.h"

class CL_Tarnwick_CameraControlCaller : public engine::MonoBehaviour {
 public:
  void OnMouseDown();
  void OnMouseDrag();
  void OnMouseUp();
};
