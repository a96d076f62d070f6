/*
 * Sends the arena's requests and turns their replies into typed records. A factory makes a
 * request, whose Request coroutine fills a form, posts it through Send and waits; if the request
 * holds no error, ReadInto parses the reply into Respond. Replies with a match or the seasons also
 * go to two process-wide keepers, which SetKeepers installs and a registered reset empties. A
 * caller must run Request to its end before it looks at Respond, and must expect it to be empty.
 */
#include "net/CGameServer_PVPSeason.h"

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CPVPSeason;

// Reads the reply into the record; a reply that cannot be read becomes the request's error.
// With skipAbsent, a reply without a text leaves the record empty and is no error.
template <class T>
bool ReadInto(CGameServer::ServerRespond& request, std::optional<T>& respond, bool skipAbsent) {
  // False stands for two outcomes, an absent text and an unreadable one, so a caller may use
  // Respond only after true; isError() tells the two apart.
  if (!request.mess && skipAbsent) return false;
  return ReadServerReply(request, respond, PVP::ReadReply<T>, CLog::LogLevel::Exception, "The PvP reply");
}

// A function-local static is built at its first use, so the keeper exists whatever order the
// program's static objects are set up in. The reference lets SetKeepers and the reset replace it
// in place.
Module::MatchKeeper& TheMatchKeeper() {
  static Module::MatchKeeper keeper;
  return keeper;
}

Module::SeasonKeeper& TheSeasonKeeper() {
  static Module::SeasonKeeper keeper;
  return keeper;
}

// After a reset the requests still fill their Respond, but matches and seasons go nowhere until
// SetKeepers is called again.
const engine::ResetRegistry::Registration kResetKeepers{"CGameServer.CPVPSeason.Keepers", [] {
  TheMatchKeeper() = nullptr;
  TheSeasonKeeper() = nullptr;
}};

// A match a reply brought: kept in the arena's match cache; the running match when asked.
void KeepMatch(const std::shared_ptr<PVP::Match>& match, bool current, bool clearCurrent) {
  // A reply can be read well and still hold no match; stopping here means the keeper is never
  // handed a null one.
  if (!match) return;
  // The test comes first because calling an empty std::function throws.
  if (const Module::MatchKeeper& keep = TheMatchKeeper()) keep(match, current, clearCurrent);
}

// Starts the post on the client, with the analytics metadata after the request's own keys; none
// when the client is gone.
std::optional<engine::Coroutine> Send(std::shared_ptr<CGameServer::ServerRespond> self,
                                      const engine::Ref<CGameServer>& ref, const char* path, CGameServer::Form form) {
  CGameServer* server = ref.Get();
  if (!server) return std::nullopt;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  // The coroutine takes over the shared pointer, so the request outlives a caller that drops it.
  // The last false is Post's silent flag: these requests are retried and may show message boxes.
  return server->StartCoroutine(server->Post(std::move(self), path, std::move(form), false));
}

}  // namespace

// Both keepers are replaced together, so passing an empty function for one uninstalls it.
void Module::SetKeepers(MatchKeeper keepMatch, SeasonKeeper keepSeasons) {
  TheMatchKeeper() = std::move(keepMatch);
  TheSeasonKeeper() = std::move(keepSeasons);
}

// Made at the first call and owned by the client; callers get a plain pointer that they must not
// delete or hold longer than the client.
CGameServer::CPVPSeason* CGameServer::PVPSeason() {
  if (!pvpSeason_) pvpSeason_ = std::make_shared<CPVPSeason>(this);
  return pvpSeason_.get();
}

// Nothing is sent yet: the caller runs Request on the result. The second argument is false for
// resigning, the next opponent and the defence update, and true for the other requests here.
std::shared_ptr<Module::CAPI_FetchPVPSeason> Module::API_FetchPVPSeason() {
  return MakeServerRequest<CAPI_FetchPVPSeason>(GameServer, true);
}
std::shared_ptr<Module::CAPI_FetchScore> Module::API_FetchScore() {
  return MakeServerRequest<CAPI_FetchScore>(GameServer, true);
}
std::shared_ptr<Module::CAPI_FetchDefenseHistories> Module::API_FetchDefenseHistory() {
  return MakeServerRequest<CAPI_FetchDefenseHistories>(GameServer, true);
}
std::shared_ptr<Module::CAPI_FetchAttackHistories> Module::API_FetchAttackHistory() {
  return MakeServerRequest<CAPI_FetchAttackHistories>(GameServer, true);
}
std::shared_ptr<Module::CAPI_GetCurrentMatch> Module::API_GetCurrentMatch() {
  return MakeServerRequest<CAPI_GetCurrentMatch>(GameServer, true);
}
std::shared_ptr<Module::CAPI_ResignMatch> Module::API_ResignMatch() {
  return MakeServerRequest<CAPI_ResignMatch>(GameServer, false);
}
std::shared_ptr<Module::CAPI_GetNextOpponent> Module::API_GetNextOpponent() {
  return MakeServerRequest<CAPI_GetNextOpponent>(GameServer, false);
}
std::shared_ptr<Module::CAPI_UpdateDefense> Module::API_UpdateDefense() {
  return MakeServerRequest<CAPI_UpdateDefense>(GameServer, false);
}
std::shared_ptr<Module::CAPI_GetDefense> Module::API_GetDefense() {
  return MakeServerRequest<CAPI_GetDefense>(GameServer, true);
}
std::shared_ptr<Module::CAPI_GetDefenseTeam> Module::API_GetDefenseTeam() {
  return MakeServerRequest<CAPI_GetDefenseTeam>(GameServer, true);
}
std::shared_ptr<Module::CAPI_GetMedal> Module::API_GetMedal() {
  return MakeServerRequest<CAPI_GetMedal>(GameServer, true);
}

engine::IEnumerator Module::CAPI_FetchPVPSeason::Request() {
  auto task = Send(shared_from_this(), GameServer, "PVPSeason/API_fetchPVPSeason", {});
  // With the client gone the request ends with Respond empty and no error set here, so an empty
  // Respond has to be checked apart from isError().
  if (!task) co_return;
  // This waits for the whole cycle of Post, retries and the merge of the reply's sections
  // included, so the player's state is already up to date when Respond is filled.
  co_yield *task;
  if (isError()) co_return;
  if (!ReadInto(*this, Respond, false)) co_return;
  // The seasons are kept for the pages that read them later (the arena's ban lists).
  if (const SeasonKeeper& keep = TheSeasonKeeper()) keep(*Respond);
}

// Form values are text: enums go by name and numbers in decimal, so a Count of 50 with FetchData
// set is sent as count=50 and fetchData=true. The parameter is taken by value because it is needed
// again after the wait.
engine::IEnumerator Module::CAPI_FetchScore::Request(FetchScoreParam param) {
  Form form;
  form["seasonId"] = param.SeasonId;
  form["query"] = enumnames::Text(param.Query);
  form["count"] = std::to_string(param.Count);
  form["fetchData"] = param.FetchData ? "true" : "false";
  form["rankType"] = enumnames::Text(param.RankType);
  form["guildId"] = std::to_string(param.GuildId);
  // Without a user the key is left out altogether rather than sent empty.
  if (!param.UserId.empty()) form["userId"] = param.UserId;
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_fetchScore", std::move(form));
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  // The reply knows the query that made it: that is its cache key.
  if (ReadInto(*this, Respond, false)) Respond->QueryParam = std::move(param);
}

engine::IEnumerator Module::CAPI_FetchDefenseHistories::Request(std::string seasonId) {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_fetchDefenseHistories",
                         Form{{"seasonId", std::move(seasonId)}});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, false);
}

engine::IEnumerator Module::CAPI_FetchAttackHistories::Request(std::string seasonId) {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_fetchAttackHistories",
                         Form{{"seasonId", std::move(seasonId)}});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, false);
}

engine::IEnumerator Module::CAPI_GetCurrentMatch::Request() {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_getCurrentMatch", {});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  // The first flag marks the match as the running one. Respond is only dereferenced after a true
  // result, since a reply without a text leaves it empty here.
  if (ReadInto(*this, Respond, true)) KeepMatch(Respond->Match, true, false);
}

engine::IEnumerator Module::CAPI_ResignMatch::Request(int64_t matchId) {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_resignMatch",
                         Form{{"matchId", std::to_string(matchId)}});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  // The flags are the reverse of a fetched match: this one is kept, but handed over as the end of
  // the running match.
  if (ReadInto(*this, Respond, true)) KeepMatch(Respond->Match, false, true);
}

engine::IEnumerator Module::CAPI_GetNextOpponent::Request() {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_getNextOpponent", {});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  // Unlike for the current match, a reply without a text is not let through as an empty result
  // here.
  if (ReadInto(*this, Respond, false)) KeepMatch(Respond->Match, true, false);
}

// The whole defence travels as JSON text in a single form field.
engine::IEnumerator Module::CAPI_UpdateDefense::Request(PVP::PVPDefenseHouse defenseHouse) {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_updateDefense",
                         Form{{"defenseHouse", defenseHouse.ToJson()}});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, false);
}

engine::IEnumerator Module::CAPI_GetDefense::Request() {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_getDefense", {});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, true);
}

// No user is sent as an empty userId; the key itself is present in both cases, unlike in the score
// and medal requests.
engine::IEnumerator Module::CAPI_GetDefenseTeam::Request(std::optional<std::string> userId) {
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_getDefenseTeam",
                         Form{{"userId", userId.value_or("")}});
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, true);
}

// Each id is optional by being empty, and an empty one adds no key to the form.
engine::IEnumerator Module::CAPI_GetMedal::Request(std::string userId, std::string seasonId) {
  Form form;
  if (!seasonId.empty()) form["seasonId"] = std::move(seasonId);
  if (!userId.empty()) form["userId"] = std::move(userId);
  auto task = Send(shared_from_this(), GameServer, "UserPVPLeaderboard/API_getMedal", std::move(form));
  if (!task) co_return;
  co_yield *task;
  if (isError()) co_return;
  ReadInto(*this, Respond, true);
}
