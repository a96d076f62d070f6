/*
 * Fills an event chapter's banner and keeps its countdown current. SetUp stores the kind of limit
 * and the event id; SecondsLeft reads both at each redraw to choose an end time, and
 * UpdateTimeLeft turns the result into text, first from SetUp and later from Update.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner_Event.h"

#include <chrono>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_ChapterBanner_Event);

void CL_StageSelect_StagePanel_ChapterBanner_Event::SetUp(const std::shared_ptr<CB_ChapterData>& chapter,
                                                          TimeLimitType timeLimitType, const std::string& eventId) {
  if (engine::Text* t = ChapterName.Get()) t->text(chapter ? chapter->ChapterName() : std::string());
  _timeLimitType = timeLimitType;
  _eventId = eventId;
  setUp_ = true;
  if (chapter) LoadBanner(Banner.Get(), *chapter);
  UpdateTimeLeft();
}

int64_t CL_StageSelect_StagePanel_ChapterBanner_Event::SecondsLeft() const {
  const CGameServer::Instant now = CGameServer::ServerNow();
  // Starting the end at the same clock reading makes a limit of neither kind below come out as
  // exactly 0.
  CGameServer::Instant end = now;
  if (_timeLimitType == TimeLimitType::EndOfEvent) {
    // An event the cache does not hold counts down to now.
    end = CL_StageSelect_StageList_ChapterBanner::EventEndOf(_eventId).value_or(now);
  } else if (_timeLimitType == TimeLimitType::EndOfToday) {
    end = CGameServer::NextGameDayAfter(now, CGameServer::GetServerTimeZone());
  }
  // The cast drops fractions, so 59.9 seconds left counts as 59.
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(end - now).count();
  return seconds < 0 ? 0 : seconds;
}

void CL_StageSelect_StagePanel_ChapterBanner_Event::UpdateTimeLeft() {
  if (engine::Text* t = TimeLeft.Get()) t->text(CL_StageSelect_StageList_ChapterBanner::CountdownText(SecondsLeft()));
}

void CL_StageSelect_StagePanel_ChapterBanner_Event::Update() {
  // Redraws on frames 10, 60, 110 and so on; setUp_ keeps the default end-of-day limit from being
  // drawn before SetUp has run.
  if (setUp_ && engine::Time::frameCount() % 50 == 10) UpdateTimeLeft();
}
