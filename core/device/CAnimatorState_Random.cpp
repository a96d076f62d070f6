/*
 * Both behaviours draw a random number at state entry. One writes it to an animator parameter; the
 * other keeps a cycle count that its per-frame update holds against the time spent in the state.
 */
#include "core/device/CAnimatorState_Random.h"

#include "core/base/CLog.h"
#include "engine/anim/StateBehaviourFields.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"

void CAnimatorState_Random::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
  // The + 1 makes rangeMax reachable, as the integer Range leaves out its upper bound: 1 to 3 asks
  // for Range(1, 4).
  animator.SetInteger(randomParameterName, engine::Random::Range(rangeMin, rangeMax + 1));
}

void CAnimatorState_RandomLength::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int32_t) {
  if (numCycle.empty()) {
    CLog::Error("CAnimatorState_RandomLength has no cycle counts to choose from", "CAnimatorState_RandomLength");
  } else {
    length = numCycle[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(numCycle.size())))];
  }
  timeEnter = engine::Time::time();
}

void CAnimatorState_RandomLength::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int32_t) {
  // A clip of no length gives an infinite quotient (over at once), or none at all on the entry
  // frame (not over).
  const float cycles = (engine::Time::time() - timeEnter) / stateInfo.length;
  // The negated test also returns on a NaN quotient, which a plain less-than would let through.
  // With length 2 and a 1.5 s clip, the state ends 3 s after entry.
  if (!(cycles >= static_cast<float>(length))) return;
  if (TriggerName.empty()) {
    animator.Play(NextStateName);
  } else {
    animator.SetTrigger(TriggerName);
  }
}

CLIENT_REGISTER_STATE_BEHAVIOUR_WITH_FIELDS(CAnimatorState_Random);
CLIENT_REGISTER_STATE_BEHAVIOUR_WITH_FIELDS(CAnimatorState_RandomLength);
