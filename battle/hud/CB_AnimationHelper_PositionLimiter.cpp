#include "battle/hud/CB_AnimationHelper_PositionLimiter.h"

#include "engine/base/Debug.h"

CLIENT_REGISTER_STATE_BEHAVIOUR(CB_AnimationHelper_PositionLimiter);

void CB_AnimationHelper_PositionLimiter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
  if (!m_held) {
    m_rootMotion = animator.applyRootMotion;
    m_held = true;
  }
  animator.applyRootMotion = false;
}

void CB_AnimationHelper_PositionLimiter::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
  animator.applyRootMotion = false;
  engine::Debug::Log("Moving");
}

void CB_AnimationHelper_PositionLimiter::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
  if (!m_held) return;
  animator.applyRootMotion = m_rootMotion;
  m_held = false;
}
