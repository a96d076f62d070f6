/*
 * Slides the back button in and out and routes a press through the page's hook to the lobby
 * manager's UrlBack. Show records the state that GoBack tests again, so an action the hook
 * deferred does nothing once the button is hidden.
 */
#include "lobby/shell/CL_TopBackBtn.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/shell/CLobbyManager.h"

CLIENT_REGISTER_COMPONENT(CL_TopBackBtn);

void CL_TopBackBtn::Start() {
  if (IUI_Button* button = BackButton.Get()) pressSubscription_ = button->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
  Show(_isShowed, false);
}

void CL_TopBackBtn::OnDestroy() {
  if (IUI_Button* button = BackButton.Get(); button && pressSubscription_) button->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
}

void CL_TopBackBtn::Show(bool show, bool animated) {
  _isShowed = show;
  if (IUI_Button* button = BackButton.Get()) button->SetEnable(show);
  engine::RectTransform* wrap = Wrap.Get();
  if (!wrap) return;
  // A slide still running would go on moving the wrap after the new position is set.
  engine::TweenManager::Kill(wrap);
  const engine::Vector2 to(wrap->anchoredPosition().x, show ? 0.0f : kHiddenY);
  if (!animated) {
    wrap->anchoredPosition(to);
    return;
  }
  engine::DOAnchorPos(wrap, to, show ? kShowSeconds : kHideSeconds)
      ->SetEase(show ? engine::Ease::OutCubic : engine::Ease::InCubic);
}

void CL_TopBackBtn::GoBack() {
  if (!_isShowed) return;
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
}

void CL_TopBackBtn::OnPressed() {
  if (PreBackHook) {
    // The hook may keep the action longer than the button lives, so it holds a Ref and looks the
    // button up when called.
    engine::Ref<CL_TopBackBtn> self(this);
    auto action = [self] {
      if (CL_TopBackBtn* button = self.Get()) button->GoBack();
    };
    if (!PreBackHook(this, action)) return;
  }
  GoBack();
}
