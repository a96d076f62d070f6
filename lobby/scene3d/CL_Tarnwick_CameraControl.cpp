#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"

#include "engine/anim/Animator.h"

void CL_Tarnwick_CameraControl::EnableControl(bool enable) {
  controlEnabled_ = enable;
  if (engine::GameObject* go = Collider.Get()) go->SetActive(enable);
}

bool CL_Tarnwick_CameraControl::ControlEnabled() const { return controlEnabled_; }

void CL_Tarnwick_CameraControl::SetCameraAnimation(const std::optional<std::string>& id) {
  InControl = false;
  if (!id || id->empty()) {
    animation_.clear();
    if (engine::Animator* animator = CameraAnimator.Get()) animator->enabled(false);
    return;
  }
  animation_ = *id;
  if (engine::Animator* animator = CameraAnimator.Get()) {
    animator->enabled(true);
    animator->Play(*id);
  }
}
