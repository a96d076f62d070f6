#pragma once
// The duties page's source: something to collect when a mission of the page's category
// ("MissionCategory" of the page's parameters) is not done, is available and has reached its goal.
// It tests the missions fetched at its last set-up, by their counted progress.
#include <optional>
#include <string>

#include "lobby/events/CMissionManager.h"
#include "lobby/events/IEventPageEventNotificationSource.h"

class EventDutiesNotificationSource : public IEventPageEventNotificationSource {
 public:
  bool HasNotification() override;
  engine::IEnumerator Setup(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;
  void Init(CGameEventManager&, std::shared_ptr<EventPageEvent>) override {}
  engine::IEnumerator PreSetUp(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) override;

 private:
  std::shared_ptr<EventPageEvent> _eventPageEvent;
  std::shared_ptr<CMissionManager::GetMissionClass> _gmc;
  std::optional<std::string> _category;
};
