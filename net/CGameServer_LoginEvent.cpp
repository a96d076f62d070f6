/*
 * Reads login-event sections and runs the two login-event requests. A section is taken whole or
 * not at all: the helpers throw Bad on a malformed part, ReadSection catches it in one place, and
 * OnSaveModified calls the merge only with a complete list. The reply to a submit is read far more
 * leniently, with defaults in place of wrong members. Like the other section writers, the module
 * registers with its server on construction, and the merge sits in a process-wide slot that the
 * reset registry empties.
 */
#include "net/CGameServer_LoginEvent.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionJson.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CLoginEvent;
using Info = Module::LoginEventInfo;
using Json = nlohmann::json;
constexpr const char* kCategory = "CGameServer";

// Texts of this section must be texts; only its times may come as numbers of milliseconds.
using Bad = section_json::BadSection;
using section_json::Int;
using section_json::TextOnly;
CTime::LocalDateTime ReadTime(const std::string& text) {
  try {
    return CTime::DateTimeParseFromJsTime(std::string_view(text));
  } catch (const std::exception&) {
    // The parser's exception is turned into Bad because ReadSection catches nothing else;
    // otherwise one odd time would escape into the coroutine.
    throw Bad{"a time out of range: " + text};
  }
}

// One reward step: the first item of its "items".
Module::Reward ReadReward(const Json& step) {
  if (!step.is_object()) throw Bad{"a reward is no object"};
  Module::Reward reward;
  const Json* items = section_json::Array(step, "items");
  // A step without items is allowed and gives an empty reward, which keeps its place so that later
  // steps do not move up.
  if (!items || items->empty()) return reward;
  // With items [A, B] only A is kept; B is neither read nor checked.
  const Json& first = items->front();
  if (!first.is_object()) throw Bad{"a reward item is no object"};
  const bool important = section_json::Bool(first, "isImportant");
  reward.items.push_back({TextOnly(first, "itemId"), TextOnly(first, "type"), Int(first, "quantity"), important});
  return reward;
}

Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CLoginEvent.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CLoginEvent* CGameServer::LoginEvent() {
  // Built on first call and owned by the server; callers borrow the pointer. The constructor
  // registers the section writer, so that too happens only on the first call.
  if (!loginEvent_) loginEvent_ = std::make_unique<CLoginEvent>(this);
  return loginEvent_.get();
}

Module::CLoginEvent(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}
Module::~CLoginEvent() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_Submit> Module::API_Submit() { return MakeServerRequest<CAPI_Submit>(GameServer); }

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserLoginEvent/API_fetch", {}, false));
}

engine::IEnumerator Module::CAPI_Submit::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserLoginEvent/API_submit", std::move(form), false));
  // Respond stays none when the request failed or brought no text.
  if (isError() || !mess) co_return;
  // With exceptions turned off, text that is not JSON gives a discarded value. That is no object,
  // so Respond ends up engaged with an empty list.
  Json o = Json::parse(*mess, nullptr, false);
  APIRespond r;
  if (o.is_object())
    if (auto list = o.find("loginEvent"); list != o.end() && list->is_array())
      for (const auto& e : *list) {
        if (!e.is_object()) continue;
        auto id = e.find("eventId");
        auto m = e.find("mess");
        r.loginEvent.push_back({id != e.end() && id->is_string() ? id->get<std::string>() : std::string(),
                                m != e.end() && m->is_object() ? CSON::FromJSON(*m) : CSON::New()});
      }
  Respond = std::move(r);
}

std::optional<std::vector<Info>> Module::ReadSection(const std::string& json) {
  Json o = Json::parse(json, nullptr, false);
  try {
    if (!o.is_object()) throw Bad{"no JSON object"};
    std::vector<Info> out;
    const Json* list = section_json::Array(o, "loginEvent");
    // No list is not an error: the empty vector still reaches the merge and so replaces the cached
    // events with nothing.
    if (!list) return out;
    for (const auto& e : *list) {
      if (!e.is_object()) throw Bad{"an event is no object"};
      Info info;
      info.EventId = TextOnly(e, "eventId");
      info.EventType = TextOnly(e, "eventType");
      info.TimeStart = ReadTime(section_json::Text(e, "timeStart"));
      info.TimeEnd = ReadTime(section_json::Text(e, "timeEnd"));
      const Json* given = section_json::Object(e, "param");
      // An empty object stands in for a missing param, so the lookups below need no null checks
      // and find no members.
      const Json param = given ? *given : Json::object();
      info.BannerId = TextOnly(param, "bannerId");
      info.Ordering = Int(param, "ordering");
      if (const Json* rewards = section_json::Array(param, "rewards"))
        for (const auto& step : *rewards) info.Rewards.push_back(ReadReward(step));
      // Only an absent key leaves BonusRewards none. A null value is found, is no object, and
      // makes ReadReward refuse the whole section.
      if (auto bonus = param.find("bonusReward"); bonus != param.end()) info.BonusRewards = ReadReward(*bonus);
      // Keeps the complete param, including members that have no field of their own.
      info.Param = CSON::FromJSON(param);
      out.push_back(std::move(info));
    }
    return out;
  } catch (const Bad& bad) {
    CLog::Error("The _loginEvent section is malformed and skipped: " + bad.what, kCategory);
    return std::nullopt;
  }
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  auto events = ReadSection(section);
  if (!events) co_return;
  co_yield SectionMergeBudget().Pause();
  // This merge returns nothing and runs to its end in one go, unlike those of the inventory and
  // the mailbox, which are yielded.
  if (const Merge& merge = TheMerge()) merge(std::move(*events));
}
