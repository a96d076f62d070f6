#pragma once
// The battle camera rig: a singleton component whose transform is moved by whoever drives the
// view (the battle, or the lobby's camera control), with the engine camera it renders through.
#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "engine/render/Camera.h"

class CB_Camera : public CSingleton<CB_Camera> {
 public:
  engine::Ref<engine::Camera> mainCamera;
};
