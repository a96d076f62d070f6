/*
 * Joins a button and a dropdown so that one arrow shows the list's state. Start subscribes to the
 * dropdown's show and hide events, so the arrow also follows a list opened or closed without the
 * button, and to the button's click, which toggles the list. The ids stored there let OnDestroy
 * take the same callbacks off again.
 */
#include "ui/widgets/CUI_DropdownButton.h"

#include "engine/object/GameObject.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CUI_DropdownButton);

void CUI_DropdownButton::TurnArrow(float z) {
  engine::Component* arrow = _arrow.Get();
  if (!arrow) return;
  turn_ = engine::DOLocalRotate(arrow->transform(), {0.0f, 0.0f, z}, 0.25f);
}

void CUI_DropdownButton::Start() {
  // The callbacks hold a Ref and look it up on each call, so a call after this component is gone
  // does nothing.
  engine::Ref<CUI_DropdownButton> self(this);
  if (CUI_Dropdown* d = _dropdown.Get()) {
    showId_ = d->OnShow.Add([self](CUI_Dropdown*) {
      if (CUI_DropdownButton* b = self.Get()) b->TurnArrow(180.0f);
    });
    hideId_ = d->OnHide.Add([self](CUI_Dropdown*) {
      if (CUI_DropdownButton* b = self.Get()) b->TurnArrow(0.0f);
    });
  }
  if (CUI_UGUIButton* button = _button.Get()) {
    clickId_ = button->OnCapturableMouseClick.Add([self](CUI_UGUIButton*, engine::PointerEventData& e) {
      CUI_DropdownButton* b = self.Get();
      return b ? b->OnClick(e) : true;
    });
  }
}

bool CUI_DropdownButton::OnClick(engine::PointerEventData& eventData) {
  // A press that began on another object and ended here does nothing.
  CUI_UGUIButton* button = _button.Get();
  if (!button || eventData.pointerPress.Get() != button->gameObject()) return true;
  CUI_Dropdown* d = _dropdown.Get();
  if (!d) return true;
  const bool open = d->IsOpen();
  TurnArrow(open ? 0.0f : 180.0f);
  if (open)
    d->Hide();
  else
    d->Show();
  return true;
}

void CUI_DropdownButton::OnDestroy() {
  if (CUI_Dropdown* d = _dropdown.Get()) {
    d->OnShow.Remove(showId_);
    d->OnHide.Remove(hideId_);
  }
  if (CUI_UGUIButton* button = _button.Get()) button->OnCapturableMouseClick.Remove(clickId_);
  // A turn lasts 0.25 s and may still be running when the component goes.
  if (turn_) turn_->Kill();
}
