#pragma once
// A behaviour of an animator state that takes the state's motion over: while the state plays the
// animator moves its object by nothing of the clip's own, and each update of it only says "Moving"
// (at the trace level, as a held pose may last many turns). Other states keep their motion.
#include <cstdint>

#include "engine/anim/Animator.h"

class CB_AnimationHelper_PositionLimiter : public engine::StateMachineBehaviour {
 public:
  bool TakesOverStateMove() const override { return true; }
  void OnStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t layerIndex) override;
};
