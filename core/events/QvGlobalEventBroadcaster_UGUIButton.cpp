/*
 * Ties a button's click to the event bus: enabling subscribes a handler that sends the ids,
 * disabling takes it off again.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/events/QvGlobalEventBroadcaster_UGUIButton.h"

#include "core/base/CLog.h"
#include "engine/object/PersistentEvent.h"

engine::Button* QvGlobalEventBroadcaster_UGUIButton::button() {
  if (!_button) _button = GetComponent<engine::Button>();
  return _button.Get();
}

void QvGlobalEventBroadcaster_UGUIButton::BroadcastNewEventToTheWorld() {
  // The any holds an engine::Button pointer, so a listener has to cast to exactly that type.
  BroadcastNewEventToTheWorld(std::any(button()));
}

void QvGlobalEventBroadcaster_UGUIButton::OnEnable() {
  engine::Button* b = button();
  if (!b) {
    CLog::Error("QvGlobalEventBroadcaster_UGUIButton: no Button on " + gameObject()->name());
    return;
  }
  subscription_ = b->onClick.Add([this] { BroadcastNewEventToTheWorld(); });
  // Kept apart from the looked-up button so that OnDisable removes the handler from the very
  // button that issued the subscription id.
  subscribed_ = b;
}

void QvGlobalEventBroadcaster_UGUIButton::OnDisable() {
  if (engine::Button* b = subscribed_.Get()) b->onClick.Remove(subscription_);
  subscribed_.Reset();
  subscription_ = 0;
}

CLIENT_REGISTER_COMPONENT(QvGlobalEventBroadcaster_UGUIButton);
// Another event may send the broadcaster's ids as its button would.
namespace {
// The cast picks the overload without arguments. The constant is there for its initializer, which
// registers the method at start-up.
[[maybe_unused]] const bool qvUGUIBroadcastOffered = engine::CallableMethods::Instance().Register<QvGlobalEventBroadcaster_UGUIButton>(
    "QvGlobalEventBroadcaster_UGUIButton", "BroadcastNewEventToTheWorld",
    static_cast<void (QvGlobalEventBroadcaster_UGUIButton::*)()>(&QvGlobalEventBroadcaster_UGUIButton::BroadcastNewEventToTheWorld));
}  // namespace
