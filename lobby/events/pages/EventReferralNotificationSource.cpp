#include "lobby/events/pages/EventReferralNotificationSource.h"

engine::IEnumerator EventReferralNotificationSource::Setup(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  co_return;
}

engine::IEnumerator EventReferralNotificationSource::PreSetUp(CGameEventManager&, std::shared_ptr<EventPageEvent>) { co_return; }
