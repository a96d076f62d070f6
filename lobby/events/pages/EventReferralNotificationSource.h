#pragma once
// The referral page's source: the referral event never shows a notification mark.
#include "lobby/events/IEventPageEventNotificationSource.h"

class EventReferralNotificationSource : public IEventPageEventNotificationSource {
 public:
  bool HasNotification() override { return false; }
  engine::IEnumerator Setup(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;
  void Init(CGameEventManager&, std::shared_ptr<EventPageEvent>) override {}
  engine::IEnumerator PreSetUp(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;

 private:
  std::shared_ptr<EventPageEvent> _eventPageEvent;
};
