/*
 * Finds or adds the tutorial reference on a button's own object and points it at that button, so
 * repeated calls share one component.
 */
#include "story/tutorial/QvTutorialCUIUGUIButtonRef.h"

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvTutorialCUIUGUIButtonRef);

QvTutorialCUIUGUIButtonRef* QvTutorialCUIUGUIButtonRef::On(IUI_Button* target) {
  engine::GameObject* go = target ? target->gameObject() : nullptr;
  if (!go) return nullptr;
  auto* ref = go->GetComponent<QvTutorialCUIUGUIButtonRef>();
  if (!ref) ref = go->AddComponent<QvTutorialCUIUGUIButtonRef>();
  // Set on each call, so an existing reference is aimed at this button while its ID stays as it
  // was.
  ref->button = engine::Ref<IUI_Button>(target);
  return ref;
}
