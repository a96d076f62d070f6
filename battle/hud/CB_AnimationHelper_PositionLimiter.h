#pragma once
// A behaviour of an animator state that takes the state's motion over: while the state plays the
// animator moves its object by nothing of the clip's own, and each frame of it only says "Moving".
// Leaving the state gives the animator its motion back as it was.
#include <cstdint>

#include "engine/anim/Animator.h"

class CB_AnimationHelper_PositionLimiter : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;

 private:
  bool m_held = false;
  bool m_rootMotion = false;
};
