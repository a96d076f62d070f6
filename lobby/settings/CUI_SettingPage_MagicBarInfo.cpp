/*
 * Fills and shows a box of item amounts and, while it is up, turns lobby page changes into
 * requests to close. The buttons and the page-change callback only run OnExit; the box goes away
 * when its owner answers with Show(false). Handles of 0 mean "not registered" throughout.
 */
#include "lobby/settings/CUI_SettingPage_MagicBarInfo.h"

#include <string>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

CLIENT_REGISTER_COMPONENT(CUI_SettingPage_MagicBarInfo);

void CUI_SettingPage_MagicBarInfo::Awake() {
  auto exit = [this](IUI_Button*) {
    if (OnExit) OnExit();
  };
  if (IUI_Button* b = Exit.Get()) exitHandle_ = b->OnPressed.Add(exit);
  if (IUI_Button* b = BlackScreen.Get()) blackHandle_ = b->OnPressed.Add(exit);
}

void CUI_SettingPage_MagicBarInfo::OnDestroy() {
  if (IUI_Button* b = Exit.Get(); b && exitHandle_) b->OnPressed.Remove(exitHandle_);
  if (IUI_Button* b = BlackScreen.Get(); b && blackHandle_) b->OnPressed.Remove(blackHandle_);
  // The lobby's callback captures this object, so it must not outlive it.
  RemoveCallback();
}

void CUI_SettingPage_MagicBarInfo::RemoveCallback() {
  if (callbackHandle_)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(callbackHandle_);
  // Cleared even when the lobby is gone, so that a later Show(true) can register again.
  callbackHandle_ = 0;
}

void CUI_SettingPage_MagicBarInfo::Show(bool show, bool anim) {
  // Set before the transition starts, because the hide callback reads it to decide whether to
  // deactivate the object.
  shown_ = show;
  // Hidden, the box leaves the page: its dimmed background would take the page's presses.
  if (show) gameObject()->SetActive(true);
  if (show) {
    CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
    auto inventory = player ? player->Inventory() : nullptr;
    // An item missing from the inventory counts as 0; without an inventory the texts keep what
    // they had.
    auto amount = [&](auto item) { return std::to_string(item ? item->Quantity : 0); };
    if (inventory) {
      if (engine::Text* t = paidMagicBarText.Get()) t->text(amount(inventory->GetMagicBarPaid()));
      if (engine::Text* t = freeMagicBarText.Get()) t->text(amount(inventory->GetMagicBarFree()));
      if (engine::Text* t = totalMagicBarText.Get()) t->text(amount(inventory->GetMagicBar()));
    }
  }
  // The hide may finish after the object is destroyed, so the callback checks this reference
  // before it reads shown_. If the box was shown again meanwhile, shown_ is true and it stays
  // active.
  engine::Ref<engine::GameObject> self(gameObject());
  auto hidden = [self, this] {
    if (engine::GameObject* go = self.Get(); go && !shown_) go->SetActive(false);
  };
  if (CUI_Transition* t = transition.Get()) t->Show(show, anim, show ? std::function<void()>() : std::function<void()>(hidden));
  else if (!show) hidden();
  if (show) {
    // A repeated Show(true) keeps the one registration instead of adding a second whose handle
    // would overwrite the first.
    if (!callbackHandle_)
      if (CLobbyManager* lobby = CLobbyManager::Instance())
        callbackHandle_ = lobby->AddPrePageChangeCallback(
            [this](const std::string& url, const std::shared_ptr<CSON>& cson) { return prePageChangeCallback(url, cson); });
  } else {
    RemoveCallback();
  }
}

bool CUI_SettingPage_MagicBarInfo::prePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  if (OnExit) OnExit();
  return false;
}
