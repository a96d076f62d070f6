/*
 * Posts friend requests and brings the friend section of replies to the player's state.
 * ReadSection gathers five user lists, first from their plain form and then from their table form,
 * and OnSaveModified hands the result to a merge coroutine together with the module. The merge and
 * the clock are shared by all instances, not kept per module.
 */
#include "net/CGameServer_FriendList.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"

namespace {

using Module = CGameServer::CFriendList;
constexpr const char* kCategory = "CGameServer";

std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock;
  return clock;
}

Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CFriendList.Merge", [] { TheMerge() = nullptr; }};

// Missing or wrongly typed members keep the record's defaults instead of failing the section. A
// numeric time becomes its decimal text, so 1700 reads as "1700".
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

// Appends to the list without clearing it, and passes over entries that are no objects.
void ReadUsers(const nlohmann::json& o, const char* key, std::vector<Module::CFriendUser>& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return;
  for (const auto& e : *it)
    if (e.is_object()) out.push_back(ReadUser(e));
}

// Drives both the plain and the table pass. A key added here needs its own branch in ListOf, or
// its users land in removeRequestList.
constexpr const char* kLists[] = {"friendList", "strangerList", "requestList", "removeFriendList", "removeRequestList"};

// The last return takes every key not matched above, so call it with names from kLists only.
std::vector<Module::CFriendUser>& ListOf(Module::ModifiedSave& ms, std::string_view key) {
  if (key == "friendList") return ms.friendList;
  if (key == "strangerList") return ms.strangerList;
  if (key == "requestList") return ms.requestList;
  if (key == "removeFriendList") return ms.removeFriendList;
  return ms.removeRequestList;
}

}  // namespace

void Module::SetClock(std::function<int64_t()> clock) { Clock() = std::move(clock); }

// Without a clock set, the value comes from the steady clock, whose zero point is arbitrary: use
// it for measuring spans, not as a calendar time.
int64_t Module::NowMs() {
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CFriendList::CFriendList(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

// Withdraws the plain pointer that the constructor registered, so the server does not call a
// destroyed module.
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

// One body for the requests that name a user; path_ decides which server call is made.
engine::IEnumerator Module::CAPI_UserRequest::Request(std::string userId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form{{"userId", std::move(userId)}};
  co_yield server->StartCoroutine(server->Post(self, path_, std::move(form), false));
}

// Writes straight into out: lists grow, and an absent slot count or clear flag leaves the old
// value. Pass a fresh ModifiedSave, or users from an earlier section stay in it.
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

  // Collects just the table keys that are present, such as "friendListTbl", so a section without
  // tables returns before any conversion.
  std::vector<std::string> tables;
  for (const char* key : kLists)
    if (o.contains(std::string(key) + "Tbl")) tables.push_back(std::string(key) + "Tbl");
  if (tables.empty()) return true;
  auto rows = CSON::New();
  CJson::JsonTableToCSON(o, *rows, tables);
  for (const auto& table : tables) {
    auto array = rows->GetArray(table);
    if (!array) continue;
    // Cutting the three letters of "Tbl" gives back the plain key: "friendListTbl" has 13
    // characters, and its first 10 are "friendList".
    auto& list = ListOf(out, std::string_view(table).substr(0, table.size() - 3));
    for (const auto& element : array->Elements()) {
      if (!element->Object()) continue;
      // Each row goes through text into the other JSON type, so that ReadUser handles both forms
      // by the same rules.
      list.push_back(ReadUser(nlohmann::json::parse(element->Object()->ToJson().dump(), nullptr, false)));
    }
  }
  return true;
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  // The pause comes before the test of read, so an unreadable section takes it too.
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;
  // Cleared after the pause and right before the merge, which therefore starts without entries
  // from an earlier section. A section that could not be read leaves them as they are.
  pausedAt.clear();
  // The merge is a coroutine of its own and is waited for here. The section is handed over by
  // move, so ms must not be read afterwards.
  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
