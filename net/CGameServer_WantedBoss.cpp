/*
 * Sends the two wanted-boss reads, the events and one board of scores, and decodes their replies.
 * Both requests follow the same path: fill a form, wait for Post, stop on an error, otherwise let
 * ReadInto fill Respond.
 */
#include "net/CGameServer_WantedBoss.h"

#include <string>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CWantedBoss;

template <class T>
void ReadInto(CGameServer::ServerRespond& request, std::optional<T>& respond) {
  // These replies go through the wanted-boss records' own ReadReply, and a failure is logged at
  // Exception level.
  ReadServerReply(request, respond, ::WantedBoss::ReadReply<T>, CLog::LogLevel::Exception, "The wanted-boss reply");
}

}  // namespace

CGameServer::CWantedBoss* CGameServer::WantedBoss() {
  if (!wantedBoss_) wantedBoss_ = std::make_shared<CWantedBoss>(this);
  return wantedBoss_.get();
}

std::shared_ptr<Module::CAPI_FetchWantedBoss> Module::API_FetchWantedBoss() {
  return MakeServerRequest<CAPI_FetchWantedBoss>(GameServer, true);
}
std::shared_ptr<Module::CAPI_FetchScore> Module::API_FetchScore() {
  return MakeServerRequest<CAPI_FetchScore>(GameServer, true);
}

engine::IEnumerator Module::CAPI_FetchWantedBoss::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "WantedBoss/API_fetchWantedBoss", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}

engine::IEnumerator Module::CAPI_FetchScore::Request(FetchScoreParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["wantedBossId"] = std::to_string(param.WantedBossId);
  // The query travels as its text from enumnames, so that text is part of what the server
  // receives.
  form["query"] = enumnames::Text(param.Query);
  form["count"] = std::to_string(param.Count);
  form["fetchData"] = param.FetchData ? "true" : "false";
  // Without a guild the field is left out rather than sent empty. The test is for presence, so a
  // guild id of 0 is still sent, as "0".
  if (param.GuildId) form["guildId"] = std::to_string(*param.GuildId);
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  // The board sits under another path prefix than the events, so it cannot be built from the
  // module's name.
  co_yield server->StartCoroutine(
      server->Post(self, "UserWantedBossLeaderboard/API_fetchScore", std::move(form), false));
  if (isError()) co_return;
  ReadInto(*this, Respond);
}
