/*
 * Plays reveals one at a time from a working copy of the configured ids. Switching the component
 * on subscribes to the player's finish event and starts the first reveal; each finish event then
 * starts the next. When the copy runs out, or Space is pressed, exitNow ends the run and drops the
 * subscription.
 */
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerDummyTrigger.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyExpAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyTitleWordAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationPlayerDummyTrigger);

void QvWeaponCreateAnimationPlayerDummyTrigger::OnEnable() {
  if (!playerScript) playerScript = engine::Ref<QvWeaponCreateAnimationPlayer>(gameObject()->GetComponentInChildren<QvWeaponCreateAnimationPlayer>(true));
  QvWeaponCreateAnimationPlayer* player = playerScript.Get();
  if (!player) return;
  // Subscribed once, however often the trigger is switched on.
  Unsubscribe();
  finishedHandler_ = player->OnFullyFinished.Add([this] { StartOneAnimation(); });
  subscribedTo_ = playerScript;
  // The run uses up the copy, so weaponIDList stays whole and the next enable plays the full list
  // again.
  weaponIDListClone = weaponIDList;
  StartOneAnimation();
}

void QvWeaponCreateAnimationPlayerDummyTrigger::OnDisable() { Unsubscribe(); }

void QvWeaponCreateAnimationPlayerDummyTrigger::OnDestroy() { Unsubscribe(); }

void QvWeaponCreateAnimationPlayerDummyTrigger::Unsubscribe() {
  // The handler id belongs to the player it came from, so removal goes through subscribedTo_ even
  // if playerScript has since been pointed elsewhere. Clearing the reference turns a repeated call
  // into a no-op.
  if (QvWeaponCreateAnimationPlayer* player = subscribedTo_.Get()) player->OnFullyFinished.Remove(finishedHandler_);
  subscribedTo_ = {};
}

void QvWeaponCreateAnimationPlayerDummyTrigger::Update() {
  if (engine::InputControl* space = engine::InputSystem::keyboard().TryGetControl("space"); space && space->wasPressedThisFrame())
    exitNow();
}

void QvWeaponCreateAnimationPlayerDummyTrigger::StartOneAnimation() {
  if (weaponIDListClone.empty()) {
    exitNow();
    return;
  }
  QvWeaponCreateAnimationPlayer* player = playerScript.Get();
  if (!player) return;
  // For the ids A, B, C the reveals run C, B, A; the finish after A finds the copy empty and ends
  // the run.
  const std::string id = weaponIDListClone.back();
  weaponIDListClone.pop_back();
  const auto quality = static_cast<EWeaponQuality>(engine::Random::Range(static_cast<int32_t>(EWeaponQuality::POOR),
                                                                         static_cast<int32_t>(EWeaponQuality::PREFECT) + 1));
  player->StartFullShowWeaponProcess_forCraftWeaponInLobby(id, quality);
  if (auto* title = QvWeaponCraftInLobbyTitleWordAnimationPlayer::Instance()) title->StartNow();
  if (auto* exp = QvWeaponCraftInLobbyExpAnimationPlayer::Instance()) exp->StartNow({{"FirstCraft", 30}, {"HighestQualityCraft", 30}});
}

void QvWeaponCreateAnimationPlayerDummyTrigger::exitNow() {
  // Emptied so that a later StartOneAnimation has nothing left to play and comes back here
  // instead.
  weaponIDListClone.clear();
  if (auto* title = QvWeaponCraftInLobbyTitleWordAnimationPlayer::Instance()) title->EarlyExitNow();
  // Unsubscribed first: the player's end must not start another reveal.
  Unsubscribe();
  if (QvWeaponCreateAnimationPlayer* player = playerScript.Get()) player->EarlyExitNow();
}
