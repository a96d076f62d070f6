/*
 * Opens and folds the lobby's bottom menu and keeps its arrow, chat line, overlay and the top
 * strip in step. Toggle presses, cover presses and the start-up coroutine all go through
 * SetOpened, which sets the flag, passes the state on and calls ScreenCancel for the overlay and
 * top strip. The two press handlers also store the choice and play the click; a plain SetOpened
 * call does neither.
 */
#include "lobby/shell/CL_BottomMenu.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CL_BottomMenu);

void CL_BottomMenu::Start() {
  if (IUI_Button* toggle = ToogleOpen.Get()) {
    toggleDown_ = toggle->OnDown.Add([this](IUI_Button*) {
      if (CL_BottomMenu_MenuArrow* arrow = MenuArrow.Get()) arrow->OnDown();
    });
    toggleUp_ = toggle->OnUp.Add([this](IUI_Button*) {
      if (CL_BottomMenu_MenuArrow* arrow = MenuArrow.Get()) arrow->OnUp();
    });
    togglePress_ = toggle->OnPressed.Add([this](IUI_Button*) { OnTogglePressed(); });
  }
  if (IUI_Button* hide = MenuHideBtn.Get()) hidePress_ = hide->OnPressed.Add([this](IUI_Button*) { OnHidePressed(); });
  _page = std::clamp(_page, 0, 2);
  if (!ClickSFX.empty()) StartCoroutine(CAssetResolver::Preload({ClickSFX.id}, "the bottom menu"));
  StartCoroutine(StartUp());
}

// ScreenCancel reads the top menu and history through the lobby manager, so the first state is
// applied once the lobby is ready. It is whatever _IsOpened holds by then, which an earlier
// SetOpened call may have changed.
engine::IEnumerator CL_BottomMenu::StartUp() {
  while (!CLobbyManager::Instance() || !CLobbyManager::Instance()->Ready()) co_yield nullptr;
  SetOpened(_IsOpened, true);
  if (auto* camera = CL_Tarnwick_CameraControl::Instance())
    cameraSubscription_ = camera->OnUserControlPageChanged.Add([this](int32_t page) { OnUserControlPageChanged(page); });
}

void CL_BottomMenu::OnDestroy() {
  if (IUI_Button* toggle = ToogleOpen.Get()) {
    toggle->OnDown.Remove(toggleDown_);
    toggle->OnUp.Remove(toggleUp_);
    toggle->OnPressed.Remove(togglePress_);
  }
  if (IUI_Button* hide = MenuHideBtn.Get()) hide->OnPressed.Remove(hidePress_);
  // Zero means StartUp never got as far as subscribing; the camera may also be gone by now. The
  // callbacks capture this, so none may outlive the menu.
  if (cameraSubscription_)
    if (auto* camera = CL_Tarnwick_CameraControl::Instance()) camera->OnUserControlPageChanged.Remove(cameraSubscription_);
  cameraSubscription_ = 0;
  CSingleton<CL_BottomMenu>::OnDestroy();
}

void CL_BottomMenu::StoreOpened(bool open) {
  engine::PlayerPrefs::SetInt(kOpenedKey, open ? kOpenedByPlayer : kClosedByPlayer);
  engine::PlayerPrefs::Save();
}

void CL_BottomMenu::PlayClick() {
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    if (!ClickSFX.empty())
      if (auto clip = CAssetResolver::Get(ClickSFX)) audio->PlaySFX(clip);
}

void CL_BottomMenu::OnTogglePressed() {
  if (!_IsShowMenuButton) return;
  // SetOpened updates _IsOpened, so the flag must be stored after it to record the new state.
  SetOpened(!_IsOpened, true);
  StoreOpened(_IsOpened);
  PlayClick();
}

void CL_BottomMenu::OnHidePressed() {
  SetOpened(false, true);
  StoreOpened(false);
  PlayClick();
}

void CL_BottomMenu::SetPage(int32_t page) { _page = std::clamp(page, 0, 2); }

void CL_BottomMenu::OnUserControlPageChanged(int32_t page) {
  // Other values are ignored, not clamped: 7 leaves the area as it was, while SetPage(7) gives 2.
  if (page >= 0 && page <= 2) _page = page;
}

void CL_BottomMenu::ShowMenuButton(bool show, bool animated) {
  _IsShowMenuButton = show;
  engine::RectTransform* wrap = MenuButtonWrapTrs.Get();
  if (!wrap) return;
  // An earlier slide would go on moving the wrap towards its old target, even after a direct
  // placement.
  engine::TweenManager::Kill(wrap);
  const engine::Vector2 to(wrap->anchoredPosition().x, show ? 0.0f : kButtonHiddenY);
  if (!animated) {
    wrap->anchoredPosition(to);
    return;
  }
  engine::DOAnchorPos(wrap, to, kButtonSlideSeconds)->SetEase(show ? engine::Ease::OutCubic : engine::Ease::InCubic);
}

void CL_BottomMenu::SetOpened(bool open, bool animated) {
  _IsOpened = open;
  if (CL_BottomMenu_MenuArrow* arrow = MenuArrow.Get()) arrow->SetOpen(open, animated);
  if (CL_ChatWidget* chat = ChatWidget.Get()) chat->Show(open, animated);
  ScreenCancel(open);
  if (engine::Animator* anim = animator.Get()) {
    // The clip runs forward to close and backward to open; a reversal continues where it stands.
    anim->SetFloat(kToggleSpeed, open ? -1.0f : 1.0f);
    // At rest the clip stands at 0 for open and 1 for closed, so an unanimated change starts at
    // its end. An animated one starts from the current time: a closing interrupted at 0.4 runs
    // back from 0.4, and a time of 3.2 is clamped to 1.
    float from = open ? 0.0f : 1.0f;
    if (animated) from = std::clamp(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1.0f);
    anim->Play(engine::Animator::StringToHash(kToggleState), 0, from);
  }
}

bool CL_BottomMenu::OnLobbyHome() {
  auto* history = CLobbyManager::History();
  const std::string current = history ? history->CurrentUrl().url : std::string();
  // Without a history or an address the lobby counts as at home, so nothing is darkened.
  return current.empty() || current == CLobbyManager::URL;
}

void CL_BottomMenu::ScreenCancel(bool on) {
  engine::Image* background = ScreenBlackBackGround.Get();
  if (background) engine::TweenManager::Kill(background);
  auto fade = [background](float alpha, bool catchInput) {
    if (!background) return;
    engine::DOFade(background, alpha, kOverlayFadeSeconds);
    background->raycastTarget(catchInput);
  };
  auto showHide = [this](bool show) {
    if (IUI_Button* hide = MenuHideBtn.Get())
      if (engine::GameObject* go = hide->gameObject()) go->SetActive(show);
  };
  const bool home = OnLobbyHome();
  CLobbyManager* manager = CLobbyManager::Instance();
  CL_TopMenu* top = manager ? manager->TopMenu.Get() : nullptr;
  if (on && home) {
    showHide(false);
    fade(0.0f, false);
    return;
  }
  if (on) {
    showHide(true);
    fade(kOverlayAlpha, true);
    if (top) {
      // The states must be read before the Show calls below change them. Over a page with the bar
      // shown and the player info hidden, true and false are saved, and closing puts both back.
      _topIsOpened = top->IsShowed();
      _topBarIsOpened = top->IsShowedBar();
      if (auto* info = top->PlayerInfo.Get()) _topPlayerInfoIsOpened = info->IsShowed();
      if (auto* back = top->BackButton.Get()) _topBackBtnIsOpened = back->IsShowed();
      top->Show(false, true);
      top->ShowBar(false, true);
      if (auto* info = top->PlayerInfo.Get()) info->Show(true, true);
      if (auto* back = top->BackButton.Get()) back->Show(false, true);
    }
    return;
  }
  showHide(false);
  fade(0.0f, false);
  // At home the saved states stay unused, since they belong to a page.
  if (home || !top) return;
  // An empty optional means no opening over a page has saved that part, so it stays as it is.
  if (_topIsOpened) top->Show(*_topIsOpened, true);
  if (_topBarIsOpened) top->ShowBar(*_topBarIsOpened, true);
  if (auto* info = top->PlayerInfo.Get(); info && _topPlayerInfoIsOpened) info->Show(*_topPlayerInfoIsOpened, true);
  if (auto* back = top->BackButton.Get(); back && _topBackBtnIsOpened) back->Show(*_topBackBtnIsOpened, true);
}
