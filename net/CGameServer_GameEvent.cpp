/*
 * Fetches timed events, either all of them or those with given ids. Both requests post a form with
 * log metadata, wait, and hand an error-free reply to ReadReply, which fills either Respond or
 * err. A missing server ends a request with neither set.
 */
#include "net/CGameServer_GameEvent.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CGameEvent;
constexpr const char* kCategory = "CGameServer";

}  // namespace

CGameServer::CGameEvent* CGameServer::GameEvent() {
  if (!gameEvent_) gameEvent_ = std::make_shared<CGameEvent>(this);
  return gameEvent_.get();
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer, true); }
std::shared_ptr<Module::CAPI_Get> Module::API_Get() { return MakeServerRequest<CAPI_Get>(GameServer, true); }

// The leading :: is needed because inside CGameServer the bare name GameEvent means the accessor
// method. Respond is assigned only on success, so a failed read leaves it as it was.
void Module::ReadReply(ServerRespond& request, std::optional<std::vector<::GameEvent>>& respond) {
  std::string error;
  auto events = ::GameEvent::FromJson(request.mess.value_or("null"), &error);
  if (!events) {
    CLog::Error("The event list cannot be read: " + error, kCategory);
    request.err = error;
    return;
  }
  respond = std::move(events);
}

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "GameEvent/API_fetch", std::move(form), false));
  if (isError()) co_return;
  ReadReply(*this, Respond);
}

engine::IEnumerator Module::CAPI_Get::Request(std::vector<std::string> eventIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  // The ids travel as one JSON array in a single form field, such as ["a","b"]; an empty list is
  // sent as [].
  form["eventIds"] = nlohmann::json(eventIds).dump();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "GameEvent/API_get", std::move(form), false));
  if (isError()) co_return;
  ReadReply(*this, Respond);
}
