#pragma once
// The photo collection page's source. It answers yes only for a photo that is neither completed
// nor without a treasure box and whose price the player can pay; until the photo pages read their
// photos, no page has a photo to offer, so it answers no.
#include "lobby/events/CMissionManager.h"
#include "lobby/events/IEventPageEventNotificationSource.h"

class EventPhotosNotificationSource : public IEventPageEventNotificationSource {
 public:
  bool HasNotification() override;
  engine::IEnumerator Setup(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;
  void Init(CGameEventManager&, std::shared_ptr<EventPageEvent>) override {}
  engine::IEnumerator PreSetUp(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;

 private:
  std::shared_ptr<EventPageEvent> _eventPageEvent;
  std::shared_ptr<CMissionManager::GetMissionClass> _gmc;
  int32_t _currentPhotoIndex = 0;
};
