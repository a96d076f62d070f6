/*
 * Counts entries into an animator state against the end notices given for it, and passes each
 * notice to the helper on the animator's object.
 */
#include "battle/hud/CB_AnimationHelper_StateEndHelper.h"

#include <string>

#include "battle/views/CB_AnimationHelper.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_STATE_BEHAVIOUR(CB_AnimationHelper_StateEndHelper);

void CB_AnimationHelper_StateEndHelper::Notify(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo) {
  ++m_notices;
  engine::GameObject* go = animator.gameObject();
  CB_AnimationHelper* helper = go ? go->GetComponent<CB_AnimationHelper>() : nullptr;
  // The helper is told the hash of the state's name as decimal text, so waits must be registered
  // under that same form.
  if (helper) helper->OnAnimationEnded(std::to_string(engine::Animator::StringToHash(stateInfo.name)));
}

void CB_AnimationHelper_StateEndHelper::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& stateInfo,
                                                     int32_t) {
  timeStart = engine::Time::time();
  length = stateInfo.length;
  ++call;
}

void CB_AnimationHelper_StateEndHelper::OnStateUpdate(engine::Animator& animator,
                                                      const engine::AnimatorStateInfo& stateInfo, int32_t) {
  // From 0, an entry makes call 1, so two updates past the length each notify and leave it at -1;
  // leaving then adds none. Entered from -1, the state notifies once.
  if (call < 0 || engine::Time::time() - timeStart < length) return;
  Notify(animator, stateInfo);
  --call;
}

void CB_AnimationHelper_StateEndHelper::OnStateExit(engine::Animator& animator,
                                                    const engine::AnimatorStateInfo& stateInfo, int32_t) {
  if (call < 0) return;
  Notify(animator, stateInfo);
  --call;
}
