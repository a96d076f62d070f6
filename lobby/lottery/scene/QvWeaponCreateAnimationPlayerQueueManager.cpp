/*
 * Feeds finished forge jobs to the reveal player in arrival order. A job that arrives while
 * nothing runs starts at once; otherwise it waits in requestQueue and the running reveal is told
 * to end early. The player's finish event leads to the next job, and its quality event starts the
 * experience display with the current job's values. isStillRunningAnimation decides between the
 * two paths, so each way out of a run has to clear it.
 */
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayerQueueManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyExpAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCraftInLobbyTitleWordAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CWeaponInventory.h"

CLIENT_REGISTER_COMPONENT(QvWeaponCreateAnimationPlayerQueueManager);

// Needs playerScript to be set beforehand: with no player it returns without subscribing, and no
// finish event would reach the queue.
void QvWeaponCreateAnimationPlayerQueueManager::init() {
  QvWeaponCreateAnimationPlayer* player = playerScript.Get();
  if (!player) return;
  finishedHandler_ = player->OnFullyFinished.Add([this] { ReactToSingleAnimationFinish(); });
  qualityHandler_ = player->OnShowQuality.Add([this] { ShowFirstCraftExpBar(); });
}

void QvWeaponCreateAnimationPlayerQueueManager::OnDestroy() {
  // Both handlers capture this object, so they must be off the player before the object goes away.
  if (QvWeaponCreateAnimationPlayer* player = playerScript.Get()) {
    player->OnFullyFinished.Remove(finishedHandler_);
    player->OnShowQuality.Remove(qualityHandler_);
  }
  CSingleton<QvWeaponCreateAnimationPlayerQueueManager>::OnDestroy();
}

void QvWeaponCreateAnimationPlayerQueueManager::AddForgeResultToAnimationQueue(const CL_ForgeRequest::ForgeCompleteInfo& info) {
  // Queued before the early exit below, because the finish handler looks in the queue for what to
  // play next.
  requestQueue.push_back(info);
  if (isStillRunningAnimation) {
    // The reveal on screen ends at once; its end starts the oldest waiting job.
    if (QvWeaponCreateAnimationPlayer* player = playerScript.Get()) player->EarlyExitNow();
    return;
  }
  // Set before the dequeue, which clears it again if no job can be played.
  isStillRunningAnimation = true;
  DequeueAndRunOldestSingleWeaponAnimationOnce();
}

void QvWeaponCreateAnimationPlayerQueueManager::SetShouldShow(bool show) {
  if (!show && isStillRunningAnimation) exitNow();
}

void QvWeaponCreateAnimationPlayerQueueManager::DequeueAndRunOldestSingleWeaponAnimationOnce() {
  // A job whose weapon is gone is passed over; the queue never stays marked running with nothing
  // on screen.
  while (!requestQueue.empty()) {
    // Kept as a copy because the entry is popped now, while ShowFirstCraftExpBar reads its Exp
    // later, when the player shows the quality.
    _currentForgeInfo = requestQueue.front();
    requestQueue.pop_front();
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto weapon = info && info->WeaponInventory() ? info->WeaponInventory()->GetWeaponByInvId(_currentForgeInfo.WeaponInvId, true)
                                                  : nullptr;
    if (!weapon) {
      CLog::Warn("forge reveal: the weapon " + _currentForgeInfo.WeaponInvId + " is not in the inventory; its reveal is skipped",
                 "QvWeaponCreateAnimationPlayerQueueManager");
      continue;
    }
    QvWeaponCreateAnimationPlayer* player = playerScript.Get();
    if (!player) break;
    // The player outlasts a single job, so the title is hooked up only when nothing listens yet;
    // otherwise each job would add another start. The handler captures nothing and looks the title
    // up when it runs.
    if (!player->OnReadyToPlay.HasSubscribers())
      player->OnReadyToPlay.Add([] {
        if (auto* title = QvWeaponCraftInLobbyTitleWordAnimationPlayer::Instance()) title->StartNow();
      });
    player->StartFullShowWeaponProcess_forCraftWeaponInLobby(weapon->ActionId, weapon->WeaponQuality);
    return;
  }
  isStillRunningAnimation = false;
}

void QvWeaponCreateAnimationPlayerQueueManager::ReactToSingleAnimationFinish() {
  if (!requestQueue.empty()) DequeueAndRunOldestSingleWeaponAnimationOnce();
  else isStillRunningAnimation = false;
}

void QvWeaponCreateAnimationPlayerQueueManager::ShowFirstCraftExpBar() {
  if (QvWeaponCraftInLobbyExpAnimationPlayer* exp = QvWeaponCraftInLobbyExpAnimationPlayer::Instance())
    exp->StartNow(_currentForgeInfo.Exp);
}

void QvWeaponCreateAnimationPlayerQueueManager::exitNow() {
  // Cleared before the player is stopped, so a finish event raised by that stop finds no job to
  // start.
  requestQueue.clear();
  if (auto* title = QvWeaponCraftInLobbyTitleWordAnimationPlayer::Instance()) title->EarlyExitNow();
  if (QvWeaponCreateAnimationPlayer* player = playerScript.Get()) player->EarlyExitNow();
  isStillRunningAnimation = false;
}
