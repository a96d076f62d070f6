/*
 * Writes a trace line each time its animator state is asked to move.
 */
#include "battle/hud/CB_AnimationHelper_PositionLimiter.h"

#include "core/base/CLog.h"

CLIENT_REGISTER_STATE_BEHAVIOUR(CB_AnimationHelper_PositionLimiter);

void CB_AnimationHelper_PositionLimiter::OnStateMove(engine::Animator&, const engine::AnimatorStateInfo&, int32_t) {
  CLog::Trace("Moving");
}
