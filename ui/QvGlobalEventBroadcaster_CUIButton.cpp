/*
 * Ties one OnPressed subscription to the time the component is enabled: OnEnable finds the button
 * and adds a handler, OnDisable takes it off again. The handler ends in the broadcast without
 * parameters, which passes the button on as a CUI_Button* inside a std::any.
 */
#include "engine/assets/ComponentRegistry.h"
#include "ui/QvGlobalEventBroadcaster_CUIButton.h"

#include "core/base/CLog.h"
#include "engine/object/PersistentEvent.h"

CUI_Button* QvGlobalEventBroadcaster_CUIButton::button() {
  if (!_button) _button = GetComponent<CUI_Button>();
  return _button.Get();
}

void QvGlobalEventBroadcaster_CUIButton::BroadcastNewEventToTheWorld() {
  BroadcastNewEventToTheWorld(std::any(button()));
}

void QvGlobalEventBroadcaster_CUIButton::OnEnable() {
  CUI_Button* b = button();
  if (!b) {
    CLog::Error("QvGlobalEventBroadcaster_CUIButton: no CUI_Button on " + gameObject()->name());
    return;
  }
  subscription_ = b->OnPressed.Add([this](IUI_Button*) { BroadcastNewEventToTheWorld(); });
  subscribed_ = b;
}

void QvGlobalEventBroadcaster_CUIButton::OnDisable() {
  // subscribed_ is the button that got the handler, empty if OnEnable found none. The handler
  // holds a bare this, so it must not outlast the component.
  if (CUI_Button* b = subscribed_.Get()) b->OnPressed.Remove(subscription_);
  subscribed_.Reset();
  subscription_ = 0;
}

CLIENT_REGISTER_COMPONENT(QvGlobalEventBroadcaster_CUIButton);
// Another event may send the broadcaster's ids as its button would.
namespace {
// The cast picks the overload without parameters, since the name also covers the inherited one.
[[maybe_unused]] const bool qvCUIBroadcastOffered = engine::CallableMethods::Instance().Register<QvGlobalEventBroadcaster_CUIButton>(
    "QvGlobalEventBroadcaster_CUIButton", "BroadcastNewEventToTheWorld",
    static_cast<void (QvGlobalEventBroadcaster_CUIButton::*)()>(&QvGlobalEventBroadcaster_CUIButton::BroadcastNewEventToTheWorld));
}  // namespace
