#pragma once
// The player's control of the battle camera, and the transform the camera follows.
#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"

class CBUI_ViewControl : public CSingleton<CBUI_ViewControl> {
 public:
  // The transform the battle camera follows; none: no following.
  engine::Ref<engine::Transform> followTrs;

  void CameraStopFollows() { followTrs.Reset(); }
  void StartViewControl();
  void StopViewControl();

  bool IsControlEnabled() const { return m_enabled; }

 private:
  bool m_enabled = false;
};
