/*
 * Ties a reference to a button, either through On or by finding one on the same object, and hooks,
 * enables or presses it through Button.
 */
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"

#include "core/base/CLog.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialCUIUGUIButtonRef);

QvTutorialCUIUGUIButtonRef* QvTutorialCUIUGUIButtonRef::On(IUI_Button* target) {
  engine::GameObject* go = target ? target->gameObject() : nullptr;
  if (!go) return nullptr;
  auto* ref = go->GetComponent<QvTutorialCUIUGUIButtonRef>();
  if (!ref) ref = go->AddComponent<QvTutorialCUIUGUIButtonRef>();
  // This is set on a reference that was already there too, so a repeated call points it at the
  // given button.
  ref->buttonRef = engine::Ref<IUI_Button>(target);
  return ref;
}

IUI_Button* QvTutorialCUIUGUIButtonRef::Button() {
  if (!gameObject() || IsPendingDestroy()) {
    CLog::L(CLog::LogLevel::Error, "this == null || gameObject == null, QvTutorialCUIUGUIButtonRef");
    return nullptr;
  }
  if (IUI_Button* set = buttonRef.Get()) return set;
  return gameObject()->GetComponent<IUI_Button>();
}

void QvTutorialCUIUGUIButtonRef::ForceClickableButtonComponentEnable() {
  if (IUI_Button* button = Button()) button->enabled(true);
}

void QvTutorialCUIUGUIButtonRef::HookReceiveClonerClick() {
  IUI_Button* button = Button();
  if (!button) return;
  engine::Ref<QvTutorialCUIUGUIButtonRef> self(this);
  // Handlers already on the button stay. Each call adds one more, so linking the same copy twice
  // would report a single press twice.
  button->OnPressed.Add([self](IUI_Button*) {
    if (QvTutorialCUIUGUIButtonRef* ref = self.Get()) ref->ActionToDoWhenClonerClicked();
  });
}

void QvTutorialCUIUGUIButtonRef::TriggerClickToRealButton() {
  if (IUI_Button* button = Button()) button->SimulateClickOnce();
}
