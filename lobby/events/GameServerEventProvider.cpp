#include "lobby/events/GameServerEventProvider.h"

#include "core/base/CLog.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/GameSettingEventProvider.h"

engine::IEnumerator GameServerEventProvider::SetUp() {
  engine::IEnumerator fetch = manager_.CoFetchGameEvent();
  co_yield std::move(fetch);
}

const std::vector<std::shared_ptr<EventPageEvent>>& GameServerEventProvider::GetAllEventInfos() {
  _events.clear();
  for (const auto& event : manager_.GetGameEventActive(CGameServer::ServerNow())) {
    if (!event->HasType("EventPage")) continue;
    // A page record the server left out reads as one without an id.
    if (event->Param.EventPage.id.empty()) {
      CLog::L(CLog::LogLevel::Error, "EventPage param is null!", "GameEvent");
      continue;
    }
    // The record the cached event holds, kept alive by it.
    std::shared_ptr<EventPageEvent> page(event, &event->Param.EventPage);
    if (page->durationType == EEventDurationType::ServerFixedDate) {
      page->StartDate = event->TimeStart;
      page->EndDate = event->TimeEnd;
    } else {
      GameSettingEventProvider::SetDates(*page, page->durationType, page->start, page->end);
    }
    _events.push_back(std::move(page));
  }
  return _events;
}
