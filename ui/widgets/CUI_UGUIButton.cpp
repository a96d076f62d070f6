/*
 * Turns pointer and submit events into the button's press, hold, up and exit callbacks, and
 * forwards pointer events nobody captured. A pointer down arms the hold timer, Update fires the
 * hold once, and a click counts as a press only if the pointer has not left since. Handlers may
 * disable or destroy the button, so after each call the code checks a weak reference to itself
 * before touching members, and reads enable again.
 */
#include "ui/widgets/CUI_UGUIButton.h"

#include <string>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

using engine::PointerEventData;

namespace {
constexpr const char* kCategory = "IUI_Button";
}  // namespace

void CUI_UGUIButton::ButtonState(EButtonState state) {
  _buttonState = state;
  // Both objects go off before one goes on, so a single object assigned to both states ends up
  // visible.
  if (auto* n = NormalState.Get()) n->SetActive(false);
  if (auto* p = PressedState.Get()) p->SetActive(false);
  auto* shown = state == EButtonState::NORMAL ? NormalState.Get() : PressedState.Get();
  if (shown) shown->SetActive(true);
}

void CUI_UGUIButton::SetEnable(bool value) {
  enable = value;
  ButtonState(EButtonState::NORMAL);
}

void CUI_UGUIButton::Reset() {
  engine::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    // With several children of the same name the last one wins.
    if (child->name() == "On") NormalState = child;
    if (child->name() == "Off") PressedState = child;
  }
}

void CUI_UGUIButton::Start() {
  if (enable) ButtonState(_buttonState);
}
void CUI_UGUIButton::OnEnable() {
  if (enable) ButtonState(EButtonState::NORMAL);
  // A press begun earlier cannot carry on: both flags stay set until the next pointer down.
  exited = true;
  holdEnd = true;
}
void CUI_UGUIButton::OnDisable() {
  exited = true;
  holdEnd = true;
  if (enable) ButtonState(EButtonState::NORMAL);
}

bool CUI_UGUIButton::ManyTouches() const { return engine::EventSystem::CurrentTouchCount() > 1; }

bool CUI_UGUIButton::Rejected(const PointerEventData& e) const {
  switch (e.button) {
    case PointerEventData::InputButton::Left: return !AcceptLeftClick;
    case PointerEventData::InputButton::Right: return !AcceptRightClick;
    case PointerEventData::InputButton::Middle: return !AcceptMiddleClick;
  }
  return false;
}

template <class H, class Fn>
void CUI_UGUIButton::Forward(PointerEventData& e, Fn fn) {
  // A copy: a handler may change the list.
  auto targets = EventPropagationTargets;
  for (auto& target : targets)
    if (engine::GameObject* go = target.Get()) engine::ExecuteEvents::ExecuteHierarchy<H>(go, e, fn);
}

void CUI_UGUIButton::OnPointerDown(PointerEventData& e) {
  if ((SingleTouchOnly && ManyTouches()) || Rejected(e)) return;
  engine::Ref<CUI_UGUIButton> self(this);
  downTime = engine::Time::time();
  exited = false;
  // Arms the hold check in Update.
  holdEnd = false;
  bool captured = false;
  if (enable) {
    ButtonState(EButtonState::PRESSED);
    if (enable) CallOnDown();
    if (!self) return;
    if (enable) captured = OnCapturableMouseDown.Invoke(this, e);
    if (!self) return;
  }
  // Remembered until the click, which is not forwarded if its down or up was captured.
  _mouseDownCaptured = captured;
  if (!captured && ShouldPropagate) Forward<engine::IPointerDownHandler>(e, &engine::IPointerDownHandler::OnPointerDown);
}

void CUI_UGUIButton::Update() {
  if ((SingleTouchOnly && ManyTouches()) || !enable || exited || holdEnd) return;
  // Pressed at 2.0 s with a HoldTime of 0.4, the hold fires in the first frame at or after 2.4 s.
  if (engine::Time::time() - downTime < HoldTime) return;
  const int32_t frame = engine::Time::frameCount();
  // A lock taken in frame 100 refuses frames 100 and 101 and lets 102 through. A refused hold
  // stays armed and tries again next frame.
  if (!IgnoreHoldFrameLock && frame - OnHoldFrameLock <= 1) {
    CLog::Warn("Failed to acquire button Hold frame lock on " + std::to_string(OnHoldFrameLock), kCategory);
    return;
  }
  OnHoldFrameLock = frame;
  engine::Ref<CUI_UGUIButton> self(this);
  bool consumed = CallOnHold();
  if (!self) return;
  if (consumed) {
    ButtonState(EButtonState::NORMAL);
    // Makes the release that follows count as a click after leaving, so a consumed hold does not
    // also trigger a press.
    exited = true;
  }
  holdEnd = true;
}

void CUI_UGUIButton::OnPointerUp(PointerEventData& e) {
  // Set before the filter, so the release of a rejected pointer button ends the hold too.
  holdEnd = true;
  if (Rejected(e)) return;
  engine::Ref<CUI_UGUIButton> self(this);
  bool captured = false;
  if (enable) {
    ButtonState(EButtonState::NORMAL);
    if (enable) CallOnUp();
    if (!self) return;
    if (enable) captured = OnCapturableMouseUp.Invoke(this, e);
    if (!self) return;
  }
  _mouseUpCaptured = captured;
  if (!captured && ShouldPropagate) Forward<engine::IPointerUpHandler>(e, &engine::IPointerUpHandler::OnPointerUp);
}

void CUI_UGUIButton::OnPointerExit(PointerEventData& e) {
  // Recorded even for filtered events, which stops the hold and keeps a later click from pressing.
  exited = true;
  if (ManyTouches() || Rejected(e)) return;
  engine::Ref<CUI_UGUIButton> self(this);
  CallOnExit();
  if (!self) return;
  if (enable) {
    ButtonState(EButtonState::NORMAL);
    if (enable && OnCapturableMouseExit.Invoke(this, e)) return;
    if (!self) return;
  }
  if (ShouldPropagate) Forward<engine::IPointerExitHandler>(e, &engine::IPointerExitHandler::OnPointerExit);
}

void CUI_UGUIButton::OnPointerClick(PointerEventData& e) {
  if ((SingleTouchOnly && ManyTouches()) || Rejected(e)) return;
  engine::Ref<CUI_UGUIButton> self(this);
  bool captured = false;
  // The pointer left or a hold was consumed: only the capturable click event runs, without a press
  // or the frame lock.
  if (enable && exited) {
    captured = OnCapturableMouseClick.Invoke(this, e);
    if (!self) return;
  } else if (enable) {
    const int32_t frame = engine::Time::frameCount();
    if (!IgnorePressFrameLock && frame - OnPressFrameLock <= 1) {
      CLog::Warn("Failed to acquire button Pressed frame lock on " + std::to_string(OnPressFrameLock), kCategory);
      return;
    }
    // Taken before the callback, so a press raised from inside it is already refused.
    OnPressFrameLock = frame;
    CallOnPressed();
    if (!self) return;
    if (enable) ButtonState(EButtonState::NORMAL);
    if (enable) captured = OnCapturableMouseClick.Invoke(this, e);
    if (!self) return;
  }
  if (captured) {
    _mouseUpCaptured = false;
    _mouseDownCaptured = false;
    return;
  }
  if (ShouldPropagate && !_mouseUpCaptured && !_mouseDownCaptured)
    Forward<engine::IPointerClickHandler>(e, &engine::IPointerClickHandler::OnPointerClick);
  // Cleared so that the captures of this click do not affect the next one.
  _mouseUpCaptured = false;
  _mouseDownCaptured = false;
}

// A submit has no pointer, so button filters, capture and forwarding do not apply; it shares the
// press lock with clicks.
void CUI_UGUIButton::OnSubmit(engine::BaseEventData&) {
  if (!enable) return;
  const int32_t frame = engine::Time::frameCount();
  if (!IgnorePressFrameLock && frame - OnPressFrameLock <= 1) {
    CLog::Warn("Failed to acquire button Pressed frame lock on " + std::to_string(OnPressFrameLock), kCategory);
    return;
  }
  OnPressFrameLock = frame;
  engine::Ref<CUI_UGUIButton> self(this);
  CallOnPressed();
  if (self && enable) ButtonState(EButtonState::NORMAL);
}

CLIENT_REGISTER_COMPONENT(CUI_UGUIButton);
