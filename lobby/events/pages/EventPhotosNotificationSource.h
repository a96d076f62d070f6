#pragma once
// The photo collection page's source: it answers yes when the photo in progress (the last open
// photo not completed, else the first) is not completed, has its treasure box, and the player
// holds enough of the box's price item for one more draw. Whether pieces are left is not asked.
#include "lobby/events/CMissionManager.h"
#include "lobby/events/IEventPageEventNotificationSource.h"
#include "lobby/events/pages/EventPhotos.h"

class EventPhotosNotificationSource : public IEventPageEventNotificationSource {
 public:
  bool HasNotification() override;
  engine::IEnumerator Setup(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;
  void Init(CGameEventManager&, std::shared_ptr<EventPageEvent>) override {}
  engine::IEnumerator PreSetUp(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;

 private:
  std::shared_ptr<EventPageEvent> _eventPageEvent;
  std::shared_ptr<CMissionManager::GetMissionClass> _gmc;
  PhotoEventInfo _photoEventInfo;
  int32_t _currentPhotoIndex = 0;
};
