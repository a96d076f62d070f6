/*
 * Finds the button once and keeps it, then uses it to enable, hook or press; hooking strips the
 * button first, so it belongs on a copy only.
 */
#include "ui/tutorial/QvTutorialCUIButtonRef.h"

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialCUIButtonRef);

IUI_Button* QvTutorialCUIButtonRef::Button() {
  if (IUI_Button* set = ButtonRef.Get()) return set;
  if (!gameObject()) return nullptr;
  IUI_Button* own = gameObject()->GetComponent<IUI_Button>();
  if (own) ButtonRef = engine::Ref<IUI_Button>(own);
  return own;
}

void QvTutorialCUIButtonRef::ForceClickableButtonComponentEnable() {
  if (IUI_Button* button = Button()) button->enabled(true);
}

void QvTutorialCUIButtonRef::HookReceiveClonerClick() {
  IUI_Button* button = Button();
  if (!button) return;
  // Clearing has to come before adding, or the report added below would be removed too.
  button->unSubAllEvent();
  engine::Ref<QvTutorialCUIButtonRef> self(this);
  button->OnPressed.Add([self](IUI_Button*) {
    if (QvTutorialCUIButtonRef* ref = self.Get()) ref->ActionToDoWhenClonerClicked();
  });
}

void QvTutorialCUIButtonRef::TriggerClickToRealButton() {
  if (IUI_Button* button = Button()) button->SimulateClickOnce();
}
