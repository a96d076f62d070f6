/*
 * Turns a page item into a button's look and behaviour, then keeps its lock and badge current by
 * polling. Setup() stores the item that CheckLock() and CheckBadge() read later; before it has
 * run, the lock is left alone and the badge is off.
 */
#include "lobby/shell/CL_SubPageList_SubPageButton.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"

CLIENT_REGISTER_COMPONENT(CL_SubPageList_SubPageButton);

namespace {

// Without a player or an inventory the flag counts as not owned, so a page that asks for one stays
// locked.
bool OwnsFlag(const std::string& flag) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return false;
  return player->Inventory()->ItemExist(flag, CPlayerInfo::CInventory::EItemType::flag,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

// True means locked. Missing settings, a missing "PageLock" object or a missing key all leave the
// page open.
bool PageLockSetting(const std::string& key) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return false;
  auto lock = setting->GameConstant->GetObject("PageLock");
  return lock && lock->GetBoolean(key, false);
}

}  // namespace

void CL_SubPageList_SubPageButton::Setup(const PageItem& item) {
  item_ = item;
  const std::string name = CLocalizationManager::GetString(item.LocalizationIds);
  for (auto* text : {buttonNameOn.Get(), buttonNameOff.Get()})
    if (text) text->text(name);
  for (auto* icon : {iconOn.Get(), iconOff.Get()})
    if (icon) icon->sprite(item.Icon);
  if (iconOn) iconOnColor = iconOn->color();
  if (btnBaseOn) btnBaseOnColor = btnBaseOn->color();
  if (buttonNameOn) buttonNameOnColor = buttonNameOn->color();
  CheckLock();
  for (auto& ref : Focus)
    if (CL_NewFunctionFocus* focus = ref.Get()) {
      // The focus is unsubscribed while it still has its old flags and subscribed again with the
      // new ones.
      focus->UnSubscrible();
      focus->Flags = item.FocusFlagConfig;
      focus->Subscrible();
    }
  if (IUI_Button* button = Button.Get()) {
    // A button that is filled again must not go on calling the previous item's callback.
    if (pressSubscription_) button->OnPressed.Remove(pressSubscription_);
    pressSubscription_ = 0;
    if (item.Callback) {
      // The handler holds its own copy, since the item belongs to the caller.
      auto callback = item.Callback;
      pressSubscription_ = button->OnPressed.Add([callback](IUI_Button*) { callback(); });
    }
    // An entry that tutorials point at carries their reference on its button.
    if (!item.optionalTutorialButtonID.empty() && button->gameObject()) {
      auto* ref = button->gameObject()->GetComponent<QvTutorialCUIButtonRef>();
      if (!ref) ref = button->gameObject()->AddComponent<QvTutorialCUIButtonRef>();
      ref->ButtonRef = engine::Ref<IUI_Button>(button);
      ref->ID = item.optionalTutorialButtonID;
    }
  }
}

void CL_SubPageList_SubPageButton::OnDestroy() {
  if (IUI_Button* button = Button.Get(); button && pressSubscription_) button->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
}

void CL_SubPageList_SubPageButton::CheckLock() {
  if (!item_) return;
  const bool hasRule = !item_->UnlockedFlag.empty() || !item_->UnlockedGameSetting.empty();
  // A missing flag locks whatever the setting says. An owned flag is not enough by itself: the
  // page is still locked if its "PageLock" entry is true.
  if (!item_->UnlockedFlag.empty() && !OwnsFlag(item_->UnlockedFlag))
    locked_ = true;
  else
    locked_ = !item_->UnlockedGameSetting.empty() && PageLockSetting(item_->UnlockedGameSetting);
  // The locked look borrows the off colours for the on parts, so the button looks the same in both
  // states.
  if (locked_) {
    if (iconOn && iconOff) iconOn->color(iconOff->color());
    if (buttonNameOn && buttonNameOff) buttonNameOn->color(buttonNameOff->color());
    if (btnBaseOn && btnBaseOff) btnBaseOn->color(btnBaseOff->color());
  } else if (hasRule) {
    if (iconOn) iconOn->color(iconOnColor);
    if (btnBaseOn) btnBaseOn->color(btnBaseOnColor);
    if (buttonNameOn) buttonNameOn->color(buttonNameOnColor);
  }
  if (engine::GameObject* lock = Lock.Get()) lock->SetActive(locked_);
}

void CL_SubPageList_SubPageButton::CheckBadge() {
  const bool on = item_ && !item_->NotificationKey.empty() &&
                  CPlayerPrefs::GetPlayerPrefs("Lobby", item_->NotificationKey, false);
  if (engine::GameObject* bubble = Bubble.Get()) bubble->SetActive(on);
}

void CL_SubPageList_SubPageButton::Update() {
  // Runs on frames 3, 13, 23 and so on, which spares the inventory and preference lookups on the
  // others.
  if (engine::Time::frameCount() % kCheckFrames != kCheckPhase) return;
  CheckLock();
  CheckBadge();
}
