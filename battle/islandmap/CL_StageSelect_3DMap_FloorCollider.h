#pragma once
// The island map's floor as a press target: carries the callback a scene may give it for a press
// on the floor, and does nothing of its own.
#include <functional>

#include "engine/object/MonoBehaviour.h"

class CL_StageSelect_3DMap_FloorCollider : public engine::MonoBehaviour {
 public:
  std::function<void()> OnMouseDownCallback;
};
