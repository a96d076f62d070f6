/*
 * Carries a press on a copied button back to the original: linking hooks the copy's button and
 * stores the original, which a later press then looks up.
 */
#include "ui/tutorial/QvTutorialButtonRef.h"

#include "engine/object/Transform.h"

void QvTutorialButtonRef::DoRightAfterClone_ExtraActionsOnlyToClonedButton() {
  if (rightAfterClone_ExtraActionsOnlyToClonedButton.HasSubscribers()) rightAfterClone_ExtraActionsOnlyToClonedButton.Invoke(this);
}

void QvTutorialButtonRef::LinkClonedButtonClickToOriginalButton(QvTutorialButtonRef* original) {
  HookReceiveClonerClick();
  originalButton = engine::Ref<QvTutorialButtonRef>(original);
}

void QvTutorialButtonRef::ActionToDoWhenClonerClicked() {
  OnClonerClick.Invoke();
  // The flag is read on the copy's reference, not on the original's.
  if (!shouldSimulateClick) return;
  if (QvTutorialButtonRef* original = originalButton.Get()) original->TriggerClickToRealButton();
}

engine::GameObject* QvTutorialButtonRef::CloneRootObject() const {
  engine::Transform* at = transform();
  // With cloneParentLevel 2 and a single parent, the walk stops at that parent.
  for (int32_t i = 0; i < cloneParentLevel && at && at->parent(); ++i) at = at->parent();
  return at ? at->gameObject() : nullptr;
}
