/*
 * Hooks or presses a tab found on the same object, where the hook goes on the tab itself but the
 * simulated click goes to its off-state button.
 */
#include "ui/tutorial/QvTutorialCUITabButtonRef.h"

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialCUITabButtonRef);

CUI_TabButton* QvTutorialCUITabButtonRef::Tab() {
  return gameObject() ? gameObject()->GetComponent<CUI_TabButton>() : nullptr;
}

void QvTutorialCUITabButtonRef::ForceClickableButtonComponentEnable() {
  if (CUI_TabButton* tab = Tab()) tab->enabled(true);
}

void QvTutorialCUITabButtonRef::HookReceiveClonerClick() {
  CUI_TabButton* tab = Tab();
  if (!tab) return;
  // The copy's press must not do what the page's own handler does.
  engine::Ref<QvTutorialCUITabButtonRef> self(this);
  // Assigning replaces the callback the tab held, so no separate clearing step is needed.
  tab->OnPressed = [self](CUI_TabButton*) {
    if (QvTutorialCUITabButtonRef* ref = self.Get()) ref->ActionToDoWhenClonerClicked();
  };
}

void QvTutorialCUITabButtonRef::TriggerClickToRealButton() {
  CUI_TabButton* tab = Tab();
  // Without a tab or an off-state button the press is dropped silently.
  if (IUI_Button* off = tab ? tab->OffStateButton.Get() : nullptr) off->SimulateClickOnce();
}
