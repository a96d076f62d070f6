#include "net/CGameServer_FriendList.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "core/crypto/CTime.h"
#include "net/CGameServerRequest.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CFriendList.h"

namespace {

using Module = CGameServer::CFriendList;
using Friends = CPlayerInfo::CFriendList;
constexpr const char* kCategory = "CGameServer";

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock;
  return clock;
}

int64_t NowMs() {
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Module::CFriendUser ReadUser(const nlohmann::json& o) {
  Module::CFriendUser u;
  if (!o.is_object()) return u;
  if (auto it = o.find("userId"); it != o.end() && it->is_string()) u.userId = it->get<std::string>();
  if (auto it = o.find("chance"); it != o.end() && it->is_number_integer()) u.chance = static_cast<int32_t>(it->get<int64_t>());
  if (auto it = o.find("updateTime"); it != o.end()) {
    // The table form may carry the time as a number.
    if (it->is_string()) u.updateTime = it->get<std::string>();
    else if (it->is_number_integer()) u.updateTime = std::to_string(it->get<int64_t>());
  }
  return u;
}

void ReadUsers(const nlohmann::json& o, const char* key, std::vector<Module::CFriendUser>& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return;
  for (const auto& e : *it)
    if (e.is_object()) out.push_back(ReadUser(e));
}

Friends* TheFriends() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->FriendList().get() : nullptr;
}

constexpr const char* kLists[] = {"friendList", "strangerList", "requestList", "removeFriendList", "removeRequestList"};

std::vector<Module::CFriendUser>& ListOf(Module::ModifiedSave& ms, std::string_view key) {
  if (key == "friendList") return ms.friendList;
  if (key == "strangerList") return ms.strangerList;
  if (key == "requestList") return ms.requestList;
  if (key == "removeFriendList") return ms.removeFriendList;
  return ms.removeRequestList;
}

}  // namespace

void Module::SetClock(std::function<int64_t()> clock) { Clock() = std::move(clock); }

CGameServer::CFriendList::CFriendList(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

CGameServer::CFriendList::~CFriendList() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_FriendRequest> Module::API_FriendRequest() { return MakeServerRequest<CAPI_FriendRequest>(GameServer); }
std::shared_ptr<Module::CAPI_FriendRequestConfirm> Module::API_FriendRequestConfirm() {
  return MakeServerRequest<CAPI_FriendRequestConfirm>(GameServer);
}
std::shared_ptr<Module::CAPI_FriendRemove> Module::API_FriendRemove() { return MakeServerRequest<CAPI_FriendRemove>(GameServer); }
std::shared_ptr<Module::CAPI_RequestRemove> Module::API_RequestRemove() { return MakeServerRequest<CAPI_RequestRemove>(GameServer); }

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserFriendList/API_fetch", {}, false));
}

engine::IEnumerator Module::CAPI_UserRequest::Request(std::string userId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"userId", std::move(userId)}};
  co_yield server->StartCoroutine(server->Post(self, path_, std::move(form), false));
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  nlohmann::json o = nlohmann::json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The _friendList section is not a JSON object", kCategory);
    return false;
  }
  for (const char* key : kLists) ReadUsers(o, key, ListOf(out, key));
  if (auto it = o.find("additionalFriendSlot"); it != o.end() && it->is_number_integer())
    out.additionalFriendSlot = static_cast<int32_t>(it->get<int64_t>());
  if (auto it = o.find("clear"); it != o.end() && it->is_boolean()) out.clear = it->get<bool>();

  std::vector<std::string> tables;
  for (const char* key : kLists)
    if (o.contains(std::string(key) + "Tbl")) tables.push_back(std::string(key) + "Tbl");
  if (tables.empty()) return true;
  auto rows = CSON::New();
  CJson::JsonTableToCSON(o, *rows, tables);
  for (const auto& table : tables) {
    auto array = rows->GetArray(table);
    if (!array) continue;
    auto& list = ListOf(out, std::string_view(table).substr(0, table.size() - 3));
    for (const auto& element : array->Elements()) {
      if (!element->Object()) continue;
      list.push_back(ReadUser(nlohmann::json::parse(element->Object()->ToJson().dump(), nullptr, false)));
    }
  }
  return true;
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;
  pausedAt.clear();
  Friends* friends = TheFriends();
  if (!friends) co_return;

  if (ms.additionalFriendSlot >= 0) friends->AdditionalFriendSlot = ms.additionalFriendSlot;
  if (ms.clear) {
    friends->CleanFriendList();
    friends->CleanRequestList();
  }

  // Each list is gathered whole before the friend list sees it, so pauses change nothing of the
  // result; a reader between frames sees the lists as they were before the current step.
  int64_t since = NowMs();
  auto entry = [](const CFriendUser& u, Friends::EFriendType type, int32_t chance) {
    Friends::CFriendListData d;
    d.UserId = u.userId;
    d.FriendType = type;
    d.Chance = chance;
    d.UpdateTime = CTime::DateTimeParseFromJsTime(std::string_view(u.updateTime));
    return d;
  };
  // Adds the entries of one list, pausing before an entry when the frame's budget is spent.
  struct Part {
    const std::vector<CFriendUser>* list;
    Friends::EFriendType type;
    bool keepChance;
  };
  auto gather = [&](std::vector<Friends::CFriendListData>& into, Part part) -> engine::IEnumerator {
    for (size_t i = 0; i < part.list->size(); ++i) {
      if (i % 5 == 0) {
        const int64_t now = NowMs();
        if (now - since > kFrameBudgetMs) {
          pausedAt.push_back(i);
          co_yield nullptr;
          since = NowMs();
        }
      }
      const CFriendUser& u = (*part.list)[i];
      into.push_back(entry(u, part.type, part.keepChance ? u.chance : 1));
    }
  };

  std::vector<Friends::CFriendListData> added;
  co_yield gather(added, {&ms.friendList, Friends::EFriendType::FRIEND, true});
  co_yield gather(added, {&ms.strangerList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->AddFriendList(added);

  std::vector<Friends::CFriendListData> requests, droppedRequests, droppedFriends;
  co_yield gather(requests, {&ms.requestList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->AddRequestList(requests);
  co_yield gather(droppedRequests, {&ms.removeRequestList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->RemoveRequestList(droppedRequests);
  co_yield gather(droppedFriends, {&ms.removeFriendList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->RemoveFriendList(droppedFriends);
}
