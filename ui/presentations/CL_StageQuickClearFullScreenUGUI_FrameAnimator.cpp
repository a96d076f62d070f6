/*
 * Plays a root's children as frames through one coroutine. Starting the animation stops the
 * earlier coroutine first, so two never switch the same children. Without a findChildRoot the
 * component's own children are the frames.
 */
#include "ui/presentations/CL_StageQuickClearFullScreenUGUI_FrameAnimator.h"

#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_StageQuickClearFullScreenUGUI_FrameAnimator);

engine::Transform* CL_StageQuickClearFullScreenUGUI_FrameAnimator::GetRoot() const {
  return findChildRoot ? findChildRoot.Get() : transform();
}

void CL_StageQuickClearFullScreenUGUI_FrameAnimator::StartAnim() {
  StopAllCoroutines();
  StartCoroutine(FrameTask());
}

void CL_StageQuickClearFullScreenUGUI_FrameAnimator::StopAnim() { StopAllCoroutines(); }

void CL_StageQuickClearFullScreenUGUI_FrameAnimator::Start() {
  if (AutoAnimOnStart) StartAnim();
}

void CL_StageQuickClearFullScreenUGUI_FrameAnimator::OnDisable() {
  if (shoyldAutoDestorySelfWhenDisable && gameObject()) engine::Object::Destroy(gameObject());
}

// Shows child k alone for 0.125 s, then moves on, so three children loop every 0.375 s. Root and
// child count are read again after the wait, since the children may have changed meanwhile.
engine::IEnumerator CL_StageQuickClearFullScreenUGUI_FrameAnimator::FrameTask() {
  int k = 0;
  for (;;) {
    engine::Transform* root = GetRoot();
    if (root == nullptr || root->childCount() == 0) co_return;
    for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetActive(i == k);
    co_yield engine::WaitForSeconds(0.125f);
    root = GetRoot();
    if (root == nullptr) co_return;
    if (++k >= root->childCount()) {
      if (!shouldLoop) {
        if (shouldAutoDestorySelfWhenFinish) engine::Object::Destroy(gameObject());
        co_return;
      }
      k = 0;
    }
  }
}
