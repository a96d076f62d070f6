/*
 * Sends the guild requests and reads their replies. Each Request only fills a form and yields to
 * SendGuildForm, which adds the log metadata, posts, waits and calls Finish. Finish picks the
 * ReadReply overload from the type of the request's Respond, so a new reply type needs an overload
 * of its own. A reply that cannot be read becomes the request's err, and Respond is then left
 * untouched.
 */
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
  // A request that already failed keeps its own error; its mess is not read.
  if (request.isError()) return;
  // The reply is read into a local first, because the readers can fail with part of the data
  // filled in; respond never sees such a partial result.
  T out{};
  // A missing mess is read as "null", which the list readers take as an empty list and the
  // GuildStatus reader refuses.
  if (auto failure = Module::ReadReply(request.mess.value_or("null"), out)) {
    CLog::Error("The guild reply cannot be read: " + *failure, kCategory);
    request.err = *failure;
    return;
  }
  respond = std::move(out);
}

// Sends the form, with the log metadata, through the request's client, then reads the reply.
template <class Api>
engine::IEnumerator SendGuildForm(Api& api, std::string path, CGameServer::Form form) {
  // The api is only a reference, while path and form are values that the coroutine's frame keeps
  // across the wait.
  CGameServer* server = api.GameServer.Get();
  // Finish is skipped without a server, so the request ends with neither an error nor a Respond.
  if (!server) co_return;
  // From here the frame shares ownership of the request, so api stays valid when Finish uses it
  // after the wait.
  auto self = std::static_pointer_cast<CGameServer::ServerRespond>(api.shared_from_this());
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  co_yield server->StartCoroutine(server->Post(self, std::move(path), std::move(form), false));
  Finish(api, api.Respond);
}

// Reads a JSON array element by element and returns the failure, or none on success. "null" gives
// an empty list, while "{}" and broken text are refused. On a bad element, out keeps those read
// before it.
template <class T>
std::optional<std::string> ReadList(const std::string& mess, std::vector<T>& out) {
  nlohmann::json j = nlohmann::json::parse(mess, nullptr, false);
  out.clear();
  if (j.is_null()) return std::nullopt;
  if (!j.is_array()) return std::string("The reply is no JSON array");
  std::string error;
  for (const auto& e : j) {
    T item{};
    // The reader reports trouble in two ways, by returning false and by filling error, so both are
    // tested before the item is kept.
    if (!jsonrecord::ReadValue(e, item, &error)) return std::string("The list holds a value of the wrong kind");
    if (!error.empty()) return error;
    out.push_back(std::move(item));
  }
  return std::nullopt;
}

}  // namespace

// Made on first use and kept in guild_, which all later calls share; the server keeps ownership.
CGameServer::CGuild* CGameServer::Guild() {
  if (!guild_) guild_ = std::make_shared<CGuild>(this);
  return guild_.get();
}

std::optional<std::string> Module::ReadReply(const std::string& mess, ::Guild& out) {
  std::string error;
  auto guild = ::Guild::FromJson(mess, &error);
  // The result must never be an empty text here, as it becomes the request's err; a general reason
  // stands in when the parser gives none.
  if (!guild) return error.empty() ? std::string("The guild is no JSON object") : error;
  // Reached only on success, so a failed read leaves out unchanged.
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
    // The single-guild reader takes text, so each element is written back to JSON and parsed
    // again. One bad guild fails the whole list, with the earlier ones still in out.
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

// Both members are optional: when absent or null they leave the matching field of out as it was,
// so "{}" succeeds and changes nothing. A null reply is refused here, unlike in the list readers.
std::optional<std::string> Module::ReadReply(const std::string& mess, GuildStatus& out) {
  nlohmann::json j = nlohmann::json::parse(mess, nullptr, false);
  if (!j.is_object()) return std::string("The guild status is no JSON object");
  if (auto s = j.find("status"); s != j.end() && !s->is_null())
    if (!jsonrecord::ReadValue(*s, out.Status)) return std::string("The member \"status\" is of the wrong kind");
  if (auto g = j.find("guild"); g != j.end() && !g->is_null()) {
    ::Guild guild;
    // The status has been stored by now, so a bad guild fails the read with out.Status already
    // changed.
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
  Form form;
  // The ids go out as one JSON array text: 7 and 9 become "[7,9]", and no ids become "[]".
  form["ids"] = nlohmann::json(ids).dump();
  co_yield SendGuildForm(*this, "Guild/API_fetch", std::move(form));
}

engine::IEnumerator Module::CAPI_Recommend::Request() {
  // Nothing is filled in here, but the form still receives the log metadata in SendGuildForm.
  Form form;
  co_yield SendGuildForm(*this, "Guild/API_recommend", std::move(form));
}

engine::IEnumerator Module::CAPI_Create::Request(CreateGuildParam param) {
  Form form;
  form["name"] = param.Name;
  // Form values are text, so flags are spelled "true" or "false"; a bool assigned directly would
  // not give these words.
  form["autoAccept"] = param.AutoAccept ? "true" : "false";
  form["public"] = param.Public ? "true" : "false";
  form["message"] = param.Introduction;
  form["notice"] = param.Notice;
  // The icon is a JSON text nested in one form field.
  form["icon"] = param.GuildIcon.ToJson();
  form["type"] = param.Type;
  co_yield SendGuildForm(*this, "Guild/API_create", std::move(form));
}

// All seven fields are sent whether they changed or not, so the caller should pass a complete
// guild: a field left at its default is sent as that default. No guild id is part of the form.
engine::IEnumerator Module::CAPI_Update::Request(::Guild guild) {
  Form form;
  form["name"] = guild.Name;
  form["autoAccept"] = guild.AutoAccept ? "true" : "false";
  form["public"] = guild.Public ? "true" : "false";
  form["message"] = guild.Introduction;
  form["notice"] = guild.Notice;
  // A guild without an icon sends a default GuildIcon, so the field is present in every update.
  form["icon"] = guild.Icon.value_or(GuildIcon{}).ToJson();
  form["type"] = guild.Type;
  co_yield SendGuildForm(*this, "Guild/API_update", std::move(form));
}

engine::IEnumerator Module::CAPI_Rename::Request(std::string name) {
  Form form;
  form["name"] = name;
  co_yield SendGuildForm(*this, "Guild/API_rename", std::move(form));
}

engine::IEnumerator Module::CAPI_Dismiss::Request() {
  Form form;
  co_yield SendGuildForm(*this, "Guild/API_dismiss", std::move(form));
}

engine::IEnumerator Module::CAPI_Join::Request(int64_t guildId) {
  Form form;
  // Guild ids are 64-bit numbers sent as decimal text, while the player ids in the requests below
  // are strings already.
  form["guildId"] = std::to_string(guildId);
  co_yield SendGuildForm(*this, "Guild/API_join", std::move(form));
}

engine::IEnumerator Module::CAPI_Quit::Request() {
  Form form;
  co_yield SendGuildForm(*this, "Guild/API_quit", std::move(form));
}

engine::IEnumerator Module::CAPI_CancelRequest::Request(std::vector<int64_t> guildIds) {
  Form form;
  // Several requests can be withdrawn in one post; the list is encoded as in CAPI_Fetch.
  form["guildIds"] = nlohmann::json(guildIds).dump();
  co_yield SendGuildForm(*this, "Guild/API_cancelRequest", std::move(form));
}

// One path serves both answers: refusing is the same post with accept as "false".
engine::IEnumerator Module::CAPI_AcceptRequest::Request(std::string id, bool accept) {
  Form form;
  form["id"] = id;
  form["accept"] = accept ? "true" : "false";
  co_yield SendGuildForm(*this, "Guild/API_acceptRequest", std::move(form));
}

engine::IEnumerator Module::CAPI_Kick::Request(std::string id) {
  Form form;
  form["id"] = id;
  co_yield SendGuildForm(*this, "Guild/API_kick", std::move(form));
}

engine::IEnumerator Module::CAPI_TransferGuildMaster::Request(std::string id) {
  Form form;
  form["id"] = id;
  co_yield SendGuildForm(*this, "Guild/API_transferGuildMaster", std::move(form));
}

engine::IEnumerator Module::CAPI_RevokeViceGuildMaster::Request(std::string id) {
  Form form;
  form["id"] = id;
  co_yield SendGuildForm(*this, "Guild/API_revokeViceGuildMaster", std::move(form));
}

engine::IEnumerator Module::CAPI_AppointViceGuildMaster::Request(std::string id) {
  Form form;
  form["id"] = id;
  co_yield SendGuildForm(*this, "Guild/API_appointViceGuildMaster", std::move(form));
}

engine::IEnumerator Module::CAPI_FetchGuildRequests::Request() {
  Form form;
  co_yield SendGuildForm(*this, "Guild/API_fetchGuildRequests", std::move(form));
}

