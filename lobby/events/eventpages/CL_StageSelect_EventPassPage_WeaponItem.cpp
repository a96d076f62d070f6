/*
 * Connects a weapon id to an icon and a press. Setup stores the id and callback and draws the
 * icon, while Start hooks the button; as the press reads both members when it happens, the two can
 * run in either order.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_WeaponItem.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_WeaponItem);

void CL_StageSelect_EventPassPage_WeaponItem::Setup(const std::string& weaponId, std::function<void(const std::string&)> callback) {
  _weaponId = weaponId;
  _callback = std::move(callback);
  _actionData = CDatabase::Action().GetData(weaponId);
  if (!_actionData) CLog::Warn("[EventPass] No weapon " + weaponId);
  if (CB_WeaponView* view = WeaponView.Get()) {
    // Drawn only when the weapon was found, as an unknown id leaves nothing to show. The quality
    // mark is hidden in both cases.
    if (_actionData) view->GeneralSet(_actionData, EWeaponQuality::NONE, true);
    view->ShowWeaponQuality(false);
  }
}

void CL_StageSelect_EventPassPage_WeaponItem::Start() {
  IUI_Button* button = WeaponPreviewBtn.Get();
  if (!button) return;
  engine::Ref<CL_StageSelect_EventPassPage_WeaponItem> self(this);
  pressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
    CL_StageSelect_EventPassPage_WeaponItem* item = self.Get();
    // A press before Setup finds an empty callback and does nothing.
    if (item && item->_callback) item->_callback(item->_weaponId);
  });
}

void CL_StageSelect_EventPassPage_WeaponItem::OnDestroy() {
  // Handle 0 is valid, so only a negative one means that nothing was hooked.
  if (IUI_Button* button = WeaponPreviewBtn.Get(); button && pressHandle_ >= 0) button->OnPressed.Remove(pressHandle_);
  pressHandle_ = -1;
}
