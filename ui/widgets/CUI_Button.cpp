/*
 * Turns mouse events on an object into button calls and shows either the normal or the pressed
 * object. The handlers share a press through three fields: going down clears exited and holdEnd
 * and stamps downTime, OnMouseOver measures the hold from that stamp, and leaving or releasing
 * sets a flag that ends it. Events during a multi-touch start no press and raise no calls.
 */
#include "ui/widgets/CUI_Button.h"

#include "engine/loop/Time.h"
#include "engine/ui/EventSystem.h"

CLIENT_REGISTER_COMPONENT(CUI_Button);

namespace {
int32_t TouchCount() { return engine::EventSystem::CurrentTouchCount(); }
}  // namespace

// Both objects are hidden before one is shown, so if both references name the same object it still
// ends up visible.
void CUI_Button::ButtonState(EButtonState state) {
  _buttonState = state;
  if (auto* n = NormalState.Get()) n->SetActive(false);
  if (auto* p = PressedState.Get()) p->SetActive(false);
  auto* shown = state == EButtonState::NORMAL ? NormalState.Get() : PressedState.Get();
  if (shown) shown->SetActive(true);
}

void CUI_Button::SetEnable(bool value) {
  enable = value;
  ButtonState(EButtonState::NORMAL);
}

void CUI_Button::Start() {
  if (enable) ButtonState(_buttonState);
}
// Marking the press as left and its hold as over means a pointer already resting on the object
// needs a new press before it can hold or click.
void CUI_Button::OnEnable() {
  if (enable) ButtonState(EButtonState::NORMAL);
  exited = true;
  holdEnd = true;
}
void CUI_Button::OnDisable() {
  exited = true;
  holdEnd = true;
  if (enable) ButtonState(EButtonState::NORMAL);
}

void CUI_Button::OnMouseDown() {
  if (TouchCount() > 1) return;
  downTime = engine::Time::time();
  // Recorded before the enable check, so a press on a disabled button is tracked as well.
  exited = false;
  holdEnd = false;
  if (!enable) return;
  ButtonState(EButtonState::PRESSED);
  if (enable && !exited) CallOnDown();
}

void CUI_Button::OnMouseUp() {
  // Comes before the touch check, so a release during a multi-touch also stops the hold.
  holdEnd = true;
  if (TouchCount() > 1 || !enable) return;
  ButtonState(EButtonState::NORMAL);
  if (enable) CallOnUp();
}

void CUI_Button::OnMouseExit() {
  exited = true;
  if (TouchCount() > 1) return;
  // The callback may destroy this button, so members are touched afterwards only if the reference
  // still holds.
  engine::Ref<CUI_Button> self(this);
  CallOnExit();
  if (self && enable) ButtonState(EButtonState::NORMAL);
}

void CUI_Button::OnMouseOver() {
  if (TouchCount() > 1 || !enable || exited || holdEnd) return;
  // With the default of 0.4, a press at 10.0 does nothing at 10.3 and fires on the first frame
  // past 10.4.
  if (engine::Time::time() - downTime < HoldTime) return;
  engine::Ref<CUI_Button> self(this);
  // A true result means the hold used up the press: exited then blocks the click on release. After
  // false the click can still follow. Either way holdEnd limits it to one hold per press.
  if (CallOnHold() && self) {
    ButtonState(EButtonState::NORMAL);
    exited = true;
  }
  if (self) holdEnd = true;
}

void CUI_Button::OnMouseUpAsButton() {
  if (TouchCount() > 1 || !enable || exited) return;
  engine::Ref<CUI_Button> self(this);
  CallOnPressed();
  if (self && enable) ButtonState(EButtonState::NORMAL);
}
