#pragma once
// The event pages of the server's running "EventPage" events. Each page is the record its cached
// event holds, with its window worked out again at every call.
#include "lobby/events/IEventPageEventProvider.h"

class CGameEventManager;

class GameServerEventProvider : public IEventPageEventProvider {
 public:
  explicit GameServerEventProvider(CGameEventManager& manager) : manager_(manager) {}
  void Init() override {}
  // Fetches the events (a fetch younger than 2 minutes is reused).
  engine::IEnumerator SetUp() override;
  const std::vector<std::shared_ptr<EventPageEvent>>& GetAllEventInfos() override;

 private:
  CGameEventManager& manager_;
  std::vector<std::shared_ptr<EventPageEvent>> _events;
};
