/*
 * Answers whether the duties have a reward waiting, from missions loaded by Setup and kept until
 * the next one. Without an event or a category it logs an error and answers no; before the first
 * load ends it simply answers no.
 */
#include "lobby/events/pages/EventDutiesNotificationSource.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "net/GameEvent.h"
#include "player/CPlayerInfo.h"

bool EventDutiesNotificationSource::HasNotification() {
  if (!_eventPageEvent) {
    CLog::L(CLog::LogLevel::Error, "_eventInfo == null, HasNotification()", "GameEvent");
    return false;
  }
  _category = _eventPageEvent->param ? _eventPageEvent->param->GetString("MissionCategory") : std::nullopt;
  if (!_category) {
    CLog::L(CLog::LogLevel::Error, "_category == null, HasNotification()", "GameEvent");
    return false;
  }
  if (!_gmc || !_gmc->allMission) return false;
  // One match is enough. A mission at 5 of 5 or 6 of 5 counts, one at 4 of 5 does not.
  for (const auto& mission : *_gmc->allMission)
    if (mission->Category() == *_category && !mission->isDone() && mission->isAvailable() &&
        mission->RawProgress() >= mission->TotalProgress())
      return true;
  return false;
}

engine::IEnumerator EventDutiesNotificationSource::PreSetUp(CGameEventManager&, std::shared_ptr<EventPageEvent>) { co_return; }

engine::IEnumerator EventDutiesNotificationSource::Setup(CGameEventManager&, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  auto gmc = std::make_shared<CMissionManager::GetMissionClass>();
  engine::IEnumerator load = CMissionManager::LoadPlayerAndAllMissions(gmc);
  co_yield std::move(load);
  // Stored only after the load, so until then HasNotification works on the previous result.
  _gmc = std::move(gmc);
}
