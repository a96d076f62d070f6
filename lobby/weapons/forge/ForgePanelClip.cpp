/*
 * Drives a panel's clip backwards to show it and forwards to hide it, leaving a played hide's
 * switch-off to a coroutine on the panel.
 */
#include "lobby/weapons/forge/ForgePanelClip.h"

#include "engine/object/GameObject.h"

void ForgePanelClip::Show(engine::MonoBehaviour& panel, engine::Ref<engine::Animator>& animator, bool show, bool animated) {
  engine::GameObject* go = panel.gameObject();
  if (!go) return;
  ++*calls_;
  shown_ = show;
  if (show) go->SetActive(true);
  if (!animator)
    if (auto* own = go->GetComponent<engine::Animator>()) animator = engine::Ref<engine::Animator>(own);
  if (!controller_ && animator) controller_.emplace(animator.Get(), 0, kSpeed, kState);
  if (controller_) {
    // Location 0 is the shown pose and 1 the hidden one.
    if (animated)
      controller_->Play(show ? -1.0f : 1.0f);
    else
      controller_->SetLocation(show ? 0.0f : 1.0f);
  }
  if (show) return;
  if (!animated || !controller_ || !go->activeInHierarchy()) {
    go->SetActive(false);
    return;
  }
  // If this hide is call 3 and a show follows as call 4, the numbers differ and the panel stays
  // on. The weak pointer covers a clip destroyed meanwhile.
  const int32_t mine = *calls_;
  std::weak_ptr<int32_t> calls = calls_;
  panel.StartCoroutine(controller_->SwitchOffAtEnd(engine::Ref<engine::GameObject>(go), [calls, mine] {
    const std::shared_ptr<int32_t> now = calls.lock();
    return now && *now == mine;
  }));
}

bool ForgePanelClip::Hiding(const engine::MonoBehaviour& panel) const {
  engine::GameObject* go = const_cast<engine::MonoBehaviour&>(panel).gameObject();
  return *calls_ > 0 && !shown_ && go && go->activeSelf();
}
