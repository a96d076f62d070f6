/*
 * Polls every 20th frame once the lobby is ready, refreshing server data when it is due and then
 * publishing the current state. Refresh starts the friend list request and the guild coroutine,
 * then stores the check time as text in the player prefs. The two requests run on their own, and
 * Check reads whatever the friend list and the shared guild object hold at that moment, so late
 * answers show up in a later poll.
 */
#include "lobby/shell/CL_FriendNotification.h"

#include <cstdio>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Guild.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"

CLIENT_REGISTER_COMPONENT(CL_FriendNotification);

CTime::LocalDateTime CL_FriendNotification::Now() {
  using namespace std::chrono;
  return CTime::DateTimeParseFromJsTime(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string CL_FriendNotification::FormatCheckTime(CTime::LocalDateTime time) {
  using namespace std::chrono;
  // Splitting at midnight gives the calendar date and the time of day separately. Fractions of a
  // second are dropped, so a stored time reads back up to a second early.
  const auto day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss hms{floor<seconds>(time - day)};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

CTime::LocalDateTime CL_FriendNotification::ParseCheckTime(const std::string& text) {
  using namespace std::chrono;
  unsigned mo = 0, d = 0;
  int y = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // The final %c catches trailing text: "03/09/2024 14:05:07" converts six fields and passes,
  // while the same text with an "x" appended converts seven and is rejected.
  if (std::sscanf(text.c_str(), "%2u/%2u/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6)
    return CTime::MinValue;
  const year_month_day ymd{year{y}, month{mo}, day{d}};
  // ok() refuses dates that fit the pattern but not the calendar, such as 02/30/2024.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return CTime::MinValue;
  return CTime::LocalDateTime(
      duration_cast<milliseconds>((local_days{ymd} + hours{h} + minutes{mi} + seconds{s}).time_since_epoch()));
}

void CL_FriendNotification::Update() {
  if (engine::Time::frameCount() % kCheckFrames != 0) return;
  CLobbyManager* manager = CLobbyManager::Instance();
  if (!manager || !manager->Ready()) return;
  // The first pass refreshes whatever time is stored, so a recent check from an earlier run
  // doesn't delay it. Refresh stores a new time, which keeps the interval test below from firing
  // again in the same pass.
  if (!_isUpdated) {
    _isUpdated = true;
    Refresh();
  }
  // An unreadable entry parses to the earliest time, which makes a refresh due at once; a missing
  // one falls back to the current time.
  const CTime::LocalDateTime last =
      ParseCheckTime(CPlayerPrefs::GetPlayerPrefs("Lobby", kLastCheckKey, FormatCheckTime(Now())));
  if (Now() > last + kRefreshInterval) Refresh();
  Check();
}

void CL_FriendNotification::Refresh() {
  ++refreshCount_;
  CLobbyManager* manager = CLobbyManager::Instance();
  CGameServer* server = CGlobalManager::GameServer();
  if (manager && server) {
    auto fetch = server->FriendList()->API_Fetch();
    fetch->Priority = 10;
    manager->StartCoroutine(fetch->Request());
    manager->StartCoroutine(LoadGuildRequests(engine::Ref<CL_FriendNotification>(this)));
  }
  // Stored even when the manager or server was null, and without waiting for the requests to
  // succeed, so the next try comes only after the interval.
  CPlayerPrefs::SetPlayerPrefs("Lobby", kLastCheckKey, FormatCheckTime(Now()));
}

// Runs on the lobby manager and can outlive the badge, hence the Ref parameter.
engine::IEnumerator CL_FriendNotification::LoadGuildRequests(engine::Ref<CL_FriendNotification> badge) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->AccountInfo() || !player->AccountInfo()->IsInAGuild()) co_return;
  const int64_t guildId = player->AccountInfo()->Guild;
  const std::string playerId = player->AccountInfo()->PlayerId;
  auto cache = player->GuildCache();
  if (!cache) co_return;
  // Waits for a load only when the guild isn't cached yet; the second Get picks up the result,
  // which may still be null.
  if (!cache->Get(guildId, false)) {
    std::vector<int64_t> ids;
    ids.push_back(guildId);
    co_yield cache->Load(std::move(ids), false);
  }
  std::shared_ptr<Guild> guild = cache->Get(guildId, false);
  if (!badge) co_return;
  // Set before the master test and the request, so the badge shares the object whose Requests are
  // filled in below.
  badge->_guild = guild;
  if (!guild || !guild->IsGuildMaster(playerId)) co_return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto fetch = server->Guild()->API_FetchGuildRequests();
  co_yield server->StartCoroutine(fetch->Request());
  // A failed or empty answer leaves the earlier Requests in place.
  if (!fetch->isError() && fetch->Respond) guild->Requests = *fetch->Respond;
}

void CL_FriendNotification::Check() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const bool friendRequests = player && player->FriendList() && !player->FriendList()->GetRequestList().empty();
  const bool guildRequests = _guild && !_guild->Requests.empty();
  // Either kind lights the one bubble, while the prefs keep them apart.
  if (engine::GameObject* bubble = FriendNotificationBubble.Get()) bubble->SetActive(friendRequests || guildRequests);
  CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", friendRequests);
  CPlayerPrefs::SetPlayerPrefs("Lobby", "GuildNotification", guildRequests);
}
