/*
 * Moves one animator state by writing a signed speed into a float parameter and, where needed,
 * seeking its normalised time. ShowClip chooses between a seek and a run, ReachedEnd compares the
 * time with the end that the stored speed points to, and SwitchOffAtEnd polls that each frame
 * before hiding the object.
 */
#include "ui/widgets/CUI_AnimatorController.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

CUI_AnimatorController::CUI_AnimatorController(engine::Animator* a, int32_t layer, std::string_view speedParameter,
                                               std::string_view stateName)
    : _paramHash(engine::Animator::StringToHash(speedParameter)),
      _statNamehash(engine::Animator::StringToHash(stateName)),
      _layer(layer),
      anim(a) {}

// Looks at the object's own active flag only, so a panel under an inactive parent still counts as
// usable.
bool CUI_AnimatorController::Usable() const {
  engine::Animator* a = anim.Get();
  return a && a->gameObject() && a->gameObject()->activeSelf();
}

void CUI_AnimatorController::Play(float speed) {
  if (!Usable()) return;
  _speed = speed;
  anim->SetFloat(_paramHash, speed);
  const float t = anim->GetCurrentAnimatorStateInfo(_layer).normalizedTime;
  // A state left running can stand at 1.7; played at -1 it restarts at 1.0 instead of first
  // running back through the excess 0.7. At 0.4 nothing is clamped and no seek happens, which
  // keeps an interrupted run smooth.
  const float clamped = std::clamp(t, 0.0f, 1.0f);
  if (clamped != t) anim->Play(_statNamehash, _layer, clamped);
}

void CUI_AnimatorController::SetLocation(float normalizedTime) {
  if (!Usable()) return;
  anim->Play(_statNamehash, _layer, normalizedTime);
  anim->SetFloat(_paramHash, 0.0f);
}

// An animator that cannot play counts as finished, so a wait on this does not hang on it.
bool CUI_AnimatorController::ReachedEnd() const {
  if (!Usable() || _speed == 0.0f) return true;
  const float t = anim->GetCurrentAnimatorStateInfo(_layer).normalizedTime;
  return _speed > 0.0f ? t >= 1.0f : t <= 0.0f;
}

void CUI_AnimatorController::ShowClip(bool show, bool animated, bool fromHidden) {
  if (!animated) {
    SetLocation(show ? 0.0f : 1.0f);
    return;
  }
  // If the state still stood at 0, a backward run would already be at its end and the show would
  // have no motion.
  if (show && fromHidden) SetLocation(1.0f);
  Play(show ? -1.0f : 1.0f);
}

// The reference and the callback are taken by value, so they live as long as the task; the
// controller itself must outlive it, since each step reads its members.
engine::IEnumerator CUI_AnimatorController::SwitchOffAtEnd(engine::Ref<engine::GameObject> go, std::function<bool()> stillHiding) {
  float waited = 0.0f;
  while (!ReachedEnd() && waited < kSwitchOffBoundSeconds) {
    co_yield nullptr;
    // Unscaled time keeps the bound running when game time is slowed or stopped.
    waited += engine::Time::unscaledDeltaTime();
    if (stillHiding && !stillHiding()) co_return;
  }
  // Needed for a clip already at its end, where the loop body with its own check never ran.
  if (stillHiding && !stillHiding()) co_return;
  if (engine::GameObject* g = go.Get()) g->SetActive(false);
}
