#include "lobby/team/CTeamSelectPage_UnitItem_WeaponItem.h"

#include "engine/loop/Time.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_UnitItem_WeaponItem);

void CTeamSelectPage_UnitItem_WeaponItem::Start() { Subscribe(); }

void CTeamSelectPage_UnitItem_WeaponItem::Subscribe() {
  CUI_UGUIButton* button = WeaponItem.Get();
  if (!button || subscribed_) return;
  subscribed_ = true;
  engine::Ref<CTeamSelectPage_UnitItem_WeaponItem> self(this);
  // A press starts the wait for the description and goes on to the card's other handlers.
  downHandle_ = button->OnCapturableMouseDown.Add([self](CUI_UGUIButton*, engine::PointerEventData&) {
    if (CTeamSelectPage_UnitItem_WeaponItem* item = self.Get()) item->_pressHeld = 0.0f;
    return false;
  });
  // The release that ends a shown description is the description's: it presses nothing else.
  upHandle_ = button->OnCapturableMouseUp.Add([self](CUI_UGUIButton*, engine::PointerEventData&) {
    CTeamSelectPage_UnitItem_WeaponItem* item = self.Get();
    if (!item) return false;
    item->_pressHeld.reset();
    if (!item->_showingDescription) return false;
    item->SetWeaponViewSize(1.0f);
    if (item->ShowWeaponDescriptionAction) item->ShowWeaponDescriptionAction(nullptr, nullptr, item->_quality);
    item->_showingDescription = false;
    return true;
  });
}

void CTeamSelectPage_UnitItem_WeaponItem::OnDestroy() {
  if (_scaleTween) _scaleTween->Kill();
  if (CUI_UGUIButton* button = WeaponItem.Get(); button && subscribed_) {
    button->OnCapturableMouseDown.Remove(downHandle_);
    button->OnCapturableMouseUp.Remove(upHandle_);
  }
  CUI_ItemListItem::OnDestroy();
}

void CTeamSelectPage_UnitItem_WeaponItem::Update() {
  if (!_pressHeld) return;
  *_pressHeld += engine::Time::deltaTime();
  if (*_pressHeld < ShowThreshold) return;
  _pressHeld.reset();
  HighlightAndShowDescription();
}

void CTeamSelectPage_UnitItem_WeaponItem::SetWeapon(const std::shared_ptr<CB_UnitObject>& unit, std::shared_ptr<CB_ActionData> action,
                                                    EWeaponQuality quality) {
  // A weapon set before the item's first frame is held at once.
  Subscribe();
  _actionData = std::move(action);
  _quality = quality;
  CB_WeaponView* view = WeaponView.Get();
  if (!view) return;
  // An item without a weapon shows no card (a short deck's tail, or a weapon the table lacks).
  view->gameObject()->SetActive(_actionData != nullptr);
  if (!_actionData) return;
  view->GeneralSet(_actionData, unit, quality, true);
  view->SetDamageLocation(CB_WeaponView::EDamageLocation::Cover);
}

void CTeamSelectPage_UnitItem_WeaponItem::HighlightAndShowDescription() {
  _showingDescription = true;
  SetWeaponViewSize(1.2f);
  if (ShowWeaponDescriptionAction) ShowWeaponDescriptionAction(gameObject(), _actionData, _quality);
}

void CTeamSelectPage_UnitItem_WeaponItem::SetWeaponViewSize(float size) {
  CB_WeaponView* view = WeaponView.Get();
  if (!view) return;
  if (_scaleTween) _scaleTween->Kill();
  _scaleTween = engine::DOScale(view->transform(), size, 0.1f);
}
