/*
 * Runs the loading box from opening to removal. Set blocks input and starts the animation at once,
 * after a wait or not at all; Dismiss unblocks at once but leaves the object a second to close.
 * playing_ ties the two together: a box that never animated plays no closing animation.
 */
#include "ui/popups/CUI_LoadingBox.h"

#include "core/app/CGlobalManager.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/widgets/IUI_Button.h"

void CUI_LoadingBox::Set(EMode mode) {
  playing_ = false;
  if (auto* s = Spinner.Get()) s->SetActive(false);
  if (mode == EMode::Instant) {
    Play();
  } else if (mode == EMode::Delayed) {
    StartCoroutine(DelayedStart());
  }
  if (auto* b = Block.Get()) b->SetActive(true);
}

void CUI_LoadingBox::Play() {
  playing_ = true;
  if (auto* s = Spinner.Get()) s->SetActive(true);
  if (anim) anim->Play("LoadingBoxIn");
}

engine::IEnumerator CUI_LoadingBox::DelayedStart() {
  co_yield engine::WaitForSecondsRealtime(2.0f);
  Play();
}

void CUI_LoadingBox::Start() {
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  if (overlay && !overlay->IsItemInManage(this) && !dismissed_) overlay->AddOverlayItem(this);
  if (IUI_Button* b = button.Get())
    b->OnPressed.Add([this](IUI_Button* pressed) {
      if (onClick_) {
        // A copy, so that a callback which replaces onClick_ does not destroy the function being
        // run.
        auto c = onClick_;
        c(pressed);
      }
    });
}

void CUI_LoadingBox::Dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  if (auto* b = Block.Get()) b->SetActive(false);
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  // Ends a delayed start that is still waiting, or the spinner could appear on a closing box.
  StopAllCoroutines();
  if (playing_ && anim) anim->SetTrigger("Out");
  if (gameObject() && !gameObject()->IsPendingDestroy()) engine::Object::Destroy(gameObject(), 1.0f);
}
