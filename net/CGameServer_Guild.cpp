#include "net/CGameServer_Guild.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "net/CGameServerRequest.h"
#include "net/JsonRecordReader.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CGuild;
constexpr const char* kCategory = "CGameServer";

// Reads the reply of a request that succeeded; a reply that cannot be read fails it.
template <class T>
void Finish(CGameServer::ServerRespond& request, std::optional<T>& respond) {
  if (request.isError()) return;
  T out{};
  if (auto failure = Module::ReadReply(request.mess.value_or("null"), out)) {
    CLog::Error("The guild reply cannot be read: " + *failure, kCategory);
    request.err = *failure;
    return;
  }
  respond = std::move(out);
}

template <class T>
std::optional<std::string> ReadList(const std::string& mess, std::vector<T>& out) {
  nlohmann::json j = nlohmann::json::parse(mess, nullptr, false);
  out.clear();
  if (j.is_null()) return std::nullopt;
  if (!j.is_array()) return std::string("The reply is no JSON array");
  std::string error;
  for (const auto& e : j) {
    T item{};
    if (!jsonrecord::ReadValue(e, item, &error)) return std::string("The list holds a value of the wrong kind");
    if (!error.empty()) return error;
    out.push_back(std::move(item));
  }
  return std::nullopt;
}

}  // namespace

CGameServer::CGuild* CGameServer::Guild() {
  if (!guild_) guild_ = std::make_shared<CGuild>(this);
  return guild_.get();
}

std::optional<std::string> Module::ReadReply(const std::string& mess, ::Guild& out) {
  std::string error;
  auto guild = ::Guild::FromJson(mess, &error);
  if (!guild) return error.empty() ? std::string("The guild is no JSON object") : error;
  out = std::move(*guild);
  return std::nullopt;
}

std::optional<std::string> Module::ReadReply(const std::string& mess, std::vector<::Guild>& out) {
  nlohmann::json j = nlohmann::json::parse(mess, nullptr, false);
  out.clear();
  if (j.is_null()) return std::nullopt;
  if (!j.is_array()) return std::string("The reply is no JSON array");
  for (const auto& e : j) {
    ::Guild guild;
    if (auto failure = ReadReply(e.dump(), guild)) return failure;
    out.push_back(std::move(guild));
  }
  return std::nullopt;
}

std::optional<std::string> Module::ReadReply(const std::string& mess, std::vector<int64_t>& out) { return ReadList(mess, out); }
std::optional<std::string> Module::ReadReply(const std::string& mess, std::vector<UserGuildRequest>& out) {
  return ReadList(mess, out);
}
std::optional<std::string> Module::ReadReply(const std::string& mess, std::vector<GuildRequest>& out) {
  return ReadList(mess, out);
}

std::optional<std::string> Module::ReadReply(const std::string& mess, GuildStatus& out) {
  nlohmann::json j = nlohmann::json::parse(mess, nullptr, false);
  if (!j.is_object()) return std::string("The guild status is no JSON object");
  if (auto s = j.find("status"); s != j.end() && !s->is_null())
    if (!jsonrecord::ReadValue(*s, out.Status)) return std::string("The member \"status\" is of the wrong kind");
  if (auto g = j.find("guild"); g != j.end() && !g->is_null()) {
    ::Guild guild;
    if (auto failure = ReadReply(g->dump(), guild)) return failure;
    out.Guild = std::move(guild);
  }
  return std::nullopt;
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer, true); }
std::shared_ptr<Module::CAPI_Recommend> Module::API_Recommend() { return MakeServerRequest<CAPI_Recommend>(GameServer, true); }
std::shared_ptr<Module::CAPI_Create> Module::API_Create() { return MakeServerRequest<CAPI_Create>(GameServer, false); }
std::shared_ptr<Module::CAPI_Update> Module::API_Update() { return MakeServerRequest<CAPI_Update>(GameServer, false); }
std::shared_ptr<Module::CAPI_Rename> Module::API_Rename() { return MakeServerRequest<CAPI_Rename>(GameServer, false); }
std::shared_ptr<Module::CAPI_Dismiss> Module::API_Dismiss() { return MakeServerRequest<CAPI_Dismiss>(GameServer, false); }
std::shared_ptr<Module::CAPI_Join> Module::API_Join() { return MakeServerRequest<CAPI_Join>(GameServer, false); }
std::shared_ptr<Module::CAPI_Quit> Module::API_Quit() { return MakeServerRequest<CAPI_Quit>(GameServer, false); }
std::shared_ptr<Module::CAPI_CancelRequest> Module::API_CancelRequest() { return MakeServerRequest<CAPI_CancelRequest>(GameServer, false); }
std::shared_ptr<Module::CAPI_AcceptRequest> Module::API_AcceptRequest() { return MakeServerRequest<CAPI_AcceptRequest>(GameServer, false); }
std::shared_ptr<Module::CAPI_Kick> Module::API_Kick() { return MakeServerRequest<CAPI_Kick>(GameServer, false); }
std::shared_ptr<Module::CAPI_TransferGuildMaster> Module::API_TransferGuildMaster() { return MakeServerRequest<CAPI_TransferGuildMaster>(GameServer, false); }
std::shared_ptr<Module::CAPI_RevokeViceGuildMaster> Module::API_RevokeViceGuildMaster() { return MakeServerRequest<CAPI_RevokeViceGuildMaster>(GameServer, false); }
std::shared_ptr<Module::CAPI_AppointViceGuildMaster> Module::API_AppointViceGuildMaster() { return MakeServerRequest<CAPI_AppointViceGuildMaster>(GameServer, false); }
std::shared_ptr<Module::CAPI_FetchGuildRequests> Module::API_FetchGuildRequests() { return MakeServerRequest<CAPI_FetchGuildRequests>(GameServer, true); }

engine::IEnumerator Module::CAPI_Fetch::Request(std::vector<int64_t> ids) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["ids"] = nlohmann::json(ids).dump();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_fetch", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Recommend::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_recommend", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Create::Request(CreateGuildParam param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["name"] = param.Name;
  form["autoAccept"] = param.AutoAccept ? "true" : "false";
  form["public"] = param.Public ? "true" : "false";
  form["message"] = param.Introduction;
  form["notice"] = param.Notice;
  form["icon"] = param.GuildIcon.ToJson();
  form["type"] = param.Type;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_create", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Update::Request(::Guild guild) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["name"] = guild.Name;
  form["autoAccept"] = guild.AutoAccept ? "true" : "false";
  form["public"] = guild.Public ? "true" : "false";
  form["message"] = guild.Introduction;
  form["notice"] = guild.Notice;
  form["icon"] = guild.Icon.value_or(GuildIcon{}).ToJson();
  form["type"] = guild.Type;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_update", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Rename::Request(std::string name) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["name"] = name;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_rename", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Dismiss::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_dismiss", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Join::Request(int64_t guildId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["guildId"] = std::to_string(guildId);
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_join", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Quit::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_quit", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_CancelRequest::Request(std::vector<int64_t> guildIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["guildIds"] = nlohmann::json(guildIds).dump();
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_cancelRequest", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_AcceptRequest::Request(std::string id, bool accept) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["id"] = id;
  form["accept"] = accept ? "true" : "false";
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_acceptRequest", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_Kick::Request(std::string id) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["id"] = id;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_kick", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_TransferGuildMaster::Request(std::string id) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["id"] = id;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_transferGuildMaster", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_RevokeViceGuildMaster::Request(std::string id) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["id"] = id;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_revokeViceGuildMaster", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_AppointViceGuildMaster::Request(std::string id) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["id"] = id;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_appointViceGuildMaster", std::move(form), false));
  Finish(*this, Respond);
}

engine::IEnumerator Module::CAPI_FetchGuildRequests::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, "Guild/API_fetchGuildRequests", std::move(form), false));
  Finish(*this, Respond);
}

