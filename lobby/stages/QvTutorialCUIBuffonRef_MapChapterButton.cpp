/*
 * On waking, adds a handler that looks for the chapter button on a fresh clone's object and
 * notifies it.
 */
#include "lobby/stages/QvTutorialCUIBuffonRef_MapChapterButton.h"

#include "engine/object/GameObject.h"
#include "lobby/stages/CL_StageSelect_MapController.h"

CLIENT_REGISTER_COMPONENT(QvTutorialCUIBuffonRef_MapChapterButton);

void QvTutorialCUIBuffonRef_MapChapterButton::Awake() {
  QvTutorialCUIButtonRef::Awake();
  rightAfterClone_ExtraActionsOnlyToClonedButton.Add([](QvTutorialButtonRef* cloned) {
    engine::GameObject* go = cloned ? cloned->gameObject() : nullptr;
    // A null clone, or one without a chapter button, is passed over silently.
    if (auto* chapter = go ? go->GetComponent<CL_StageSelect_MapChapterBtn>() : nullptr) chapter->OnTutorialCloneButton();
  });
}
