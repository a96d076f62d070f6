/*
 * Resolves one button, the assigned one or else the one on the same object, and enables it,
 * listens to it or raises its click event. When neither exists, these operations do nothing.
 */
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialUGUIButtonRef);

engine::Button* QvTutorialUGUIButtonRef::Button() {
  if (engine::Button* set = buttonRef.Get()) return set;
  return gameObject() ? gameObject()->GetComponent<engine::Button>() : nullptr;
}

void QvTutorialUGUIButtonRef::ForceClickableButtonComponentEnable() {
  if (engine::Button* button = Button()) button->enabled(true);
}

void QvTutorialUGUIButtonRef::HookReceiveClonerClick() {
  engine::Button* button = Button();
  if (!button) return;
  // The listener captures a Ref, not the raw pointer, and checks it at click time.
  engine::Ref<QvTutorialUGUIButtonRef> self(this);
  button->onClick.Add([self] {
    if (QvTutorialUGUIButtonRef* ref = self.Get()) ref->ActionToDoWhenClonerClicked();
  });
}

void QvTutorialUGUIButtonRef::TriggerClickToRealButton() {
  if (engine::Button* button = Button()) button->onClick.Invoke();
}
