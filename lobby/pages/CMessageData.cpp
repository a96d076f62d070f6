/*
 * Measures a mail's time left against the server clock and turns it into a text key with at most
 * two numbers.
 */
#include "lobby/pages/CMessageData.h"

#include "engine/base/Uuid.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CMessageData::CMessageData() : Id(engine::Uuid::NewV4()) {}

std::chrono::milliseconds CMessageData::TimeUntilExpiry() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(ExpiryDate - CGameServer::ServerTime());
}

CMessageData::RemainTime CMessageData::RemainTimeOf(std::chrono::milliseconds span) {
  using namespace std::chrono;
  // Components truncate toward zero, so a span already past has no positive part.
  const int64_t days = duration_cast<std::chrono::days>(span).count();
  const int64_t hours = duration_cast<std::chrono::hours>(span).count() % 24;
  const int64_t minutes = duration_cast<std::chrono::minutes>(span).count() % 60;
  // The pairs are tried first: 25 h gives DayHour {1, 1} and 90 min HourMinute {1, 30}, while 24 h
  // 30 min fits neither pair and gives Day {1}.
  if (days >= 1 && hours >= 1) return {"DayHour", {days, hours}};
  if (hours >= 1 && minutes >= 1) return {"HourMinute", {hours, minutes}};
  if (days >= 1) return {"Day", {days}};
  if (hours < 1) {
    // 59 s holds no whole minute and already reads Expired, although Expired() waits for a
    // negative span.
    if (minutes < 1) return {"Expired", {}};
    return {"Minute", {minutes}};
  }
  return {"Hour", {hours}};
}

std::string CMessageData::RemainTimeText(const RemainTime& remain) {
  std::vector<std::string> args;
  for (int64_t a : remain.args) args.push_back(std::to_string(a));
  return CUI_Utility::FormatText(CLocalizationManager::GetString({"Lobby", "MailBox", "RemainTime", remain.part}), args);
}
