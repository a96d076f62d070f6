#pragma once
// Steps and checks that the raising, exploring and forging chapters of both series share: drawing
// the tutorial layer above the message boxes, the guided collect of a crafted weapon with its
// detour over a refusal, the drag install of that weapon, and the player-state tests the chapters
// branch on.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "tutorial/QvTutorialChapterLogic.h"

namespace qv_tutorial_steps {

// The tutorial layer drawn above the message boxes (raise), or again below them (lower).
void Raise();
void Lower();

// Waits frame by frame until the condition holds (tested first without waiting). The skip
// detector is armed meanwhile, so a presentation that never comes cannot hold the player.
engine::IEnumerator Until(std::function<bool()> condition);

// The number of valid weapons the player owns.
int32_t GetAllWeaponCount();
// Whether the player owns that unit and it stands in any team.
bool IsTeamMember(const std::string& unitId);
// Puts the owned unit into the first place of the first team and sends the formation to the
// server, so the team page and the server agree; a missing unit or team changes nothing (logged).
void PutUnitIntoFirstTeamFirstPlace(const std::string& unitId);

// The one live component of that type in the scene, or null.
template <class T>
T* FindLive() {
  for (T* found : engine::GameObject::FindObjectsOfType<T>(false))
    if (found && !found->IsPendingDestroy() && found->gameObject() && !found->gameObject()->IsPendingDestroy()) return found;
  return nullptr;
}

// Points at the forge's collect button until the crafted weapon is in: only a rise of exactly one
// valid weapon over the count taken after paying counts. A refusal's message box is pointed at
// (its OK button) and the collect button is pointed at again.
engine::IEnumerator CollectCraftedWeapon(QvTutorialChapterLogic& chapter, int32_t originalSwordCountOwned);

// The drag of the crafted weapon onto the first unit's deck: the band across the screen stays
// open, the rest blocked (darkened to darkenUsage), a drag line shows the way, and the step ends
// when the deck editor reports the install. The frame rate is held at 60 meanwhile.
engine::IEnumerator DragInstallWeapon(QvTutorialChapterLogic& chapter, float darkenUsage, engine::Vector2 from,
                                      engine::Vector2 to);

}  // namespace qv_tutorial_steps
