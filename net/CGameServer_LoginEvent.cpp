#include "net/CGameServer_LoginEvent.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CLoginEvent;
using Info = CPlayerInfo::CLoginEvent::LoginEventInfo;
using Json = nlohmann::json;
constexpr const char* kCategory = "CGameServer";

struct Bad {
  std::string what;
};

std::string Text(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::string();
  if (it->is_string()) return it->get<std::string>();
  throw Bad{std::string(key) + " is no text"};
}
int32_t Int(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw Bad{std::string(key) + " is no integer"};
  return static_cast<int32_t>(it->get<int64_t>());
}
// Milliseconds as a number or as decimal text, read as text.
std::string TimeText(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it != o.end() && it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return Text(o, key);
}
CTime::LocalDateTime ReadTime(const std::string& text) {
  try {
    return CTime::DateTimeParseFromJsTime(std::string_view(text));
  } catch (const std::exception&) {
    throw Bad{"a time out of range: " + text};
  }
}

// One reward step: the first item of its "items".
CPlayerInfo::CLoginEvent::Reward ReadReward(const Json& step) {
  if (!step.is_object()) throw Bad{"a reward is no object"};
  CPlayerInfo::CLoginEvent::Reward reward;
  auto items = step.find("items");
  if (items == step.end() || items->is_null()) return reward;
  if (!items->is_array()) throw Bad{"items is no list"};
  if (items->empty()) return reward;
  const Json& first = items->front();
  if (!first.is_object()) throw Bad{"a reward item is no object"};
  bool important = false;
  if (auto i = first.find("isImportant"); i != first.end() && !i->is_null()) {
    if (!i->is_boolean()) throw Bad{"isImportant is no boolean"};
    important = i->get<bool>();
  }
  reward.items.push_back({Text(first, "itemId"), Text(first, "type"), Int(first, "quantity"), important});
  return reward;
}

}  // namespace

CGameServer::CLoginEvent* CGameServer::LoginEvent() {
  if (!loginEvent_) loginEvent_ = std::make_unique<CLoginEvent>(this);
  return loginEvent_.get();
}

Module::CLoginEvent(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}
Module::~CLoginEvent() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() {
  auto r = std::make_shared<CAPI_Fetch>();
  r->GameServer = GameServer;
  return r;
}
std::shared_ptr<Module::CAPI_Submit> Module::API_Submit() {
  auto r = std::make_shared<CAPI_Submit>();
  r->GameServer = GameServer;
  return r;
}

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
  if (isError() || !mess) co_return;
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
    auto list = o.find("loginEvent");
    if (list == o.end() || list->is_null()) return out;
    if (!list->is_array()) throw Bad{"loginEvent is no list"};
    for (const auto& e : *list) {
      if (!e.is_object()) throw Bad{"an event is no object"};
      Info info;
      info.EventId = Text(e, "eventId");
      info.EventType = Text(e, "eventType");
      info.TimeStart = ReadTime(TimeText(e, "timeStart"));
      info.TimeEnd = ReadTime(TimeText(e, "timeEnd"));
      Json param = Json::object();
      if (auto p = e.find("param"); p != e.end() && !p->is_null()) {
        if (!p->is_object()) throw Bad{"param is no object"};
        param = *p;
      }
      info.BannerId = Text(param, "bannerId");
      info.Ordering = Int(param, "ordering");
      if (auto rewards = param.find("rewards"); rewards != param.end() && !rewards->is_null()) {
        if (!rewards->is_array()) throw Bad{"rewards is no list"};
        for (const auto& step : *rewards) info.Rewards.push_back(ReadReward(step));
      }
      if (auto bonus = param.find("bonusReward"); bonus != param.end()) info.BonusRewards = ReadReward(*bonus);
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
  co_yield nullptr;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) co_return;
  auto& cache = *player->LoginEvent();
  cache.ClearCache();
  for (auto& e : *events) cache.CacheLoginEventInfo(std::move(e));
}
