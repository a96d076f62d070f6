#pragma once
// A behaviour of an animator state that tells the unit's animation helper when the state has
// played out: once its length has passed while it stays on, and when it is left, so waits
// registered for that state are released even when no animation event marks its end.
#include <cstdint>

#include "engine/anim/Animator.h"

class CB_AnimationHelper_StateEndHelper : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;

  float length = 0.0f;
  float timeStart = 0.0f;
  // Pending end notices; a notice is given while it is not negative.
  int32_t call = 0;
  // End notices given so far.
  int32_t Notices() const { return m_notices; }

 private:
  void Notify(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo);
  int32_t m_notices = 0;
};
