#include "lobby/events/pages/EventPhotosNotificationSource.h"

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
  auto gmc = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(gmc);
  co_yield std::move(load);
  _gmc = std::move(gmc);
}
