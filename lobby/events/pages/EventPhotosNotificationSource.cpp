#include "lobby/events/pages/EventPhotosNotificationSource.h"

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"

bool EventPhotosNotificationSource::HasNotification() {
  // No photo read: the last open photo is the first, and it has no treasure box.
  _currentPhotoIndex = 0;
  return false;
}

engine::IEnumerator EventPhotosNotificationSource::PreSetUp(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  co_return;
}

engine::IEnumerator EventPhotosNotificationSource::Setup(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  CGlobalManager* gm = CGlobalManager::Instance();
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo(); info && gm) co_yield gm->StartCoroutine(info->Load());
  auto gmc = std::make_shared<CMissionManager::GetMissionClass>();
  if (CMissionManager* missions = CGlobalManager::Mission()) {
    engine::IEnumerator all = missions->GetAllMission(gmc);
    co_yield std::move(all);
  }
  _gmc = std::move(gmc);
}
