/*
 * Sends a game client's account requests and turns the JSON replies into typed structs. Requests
 * bound to a game server go through its Post; some let Post fill the request object itself, others
 * use a separate ServerRespond and copy or parse what they need from it. Login also writes flags
 * onto the server and starts the chat. A "_user" reply section takes another path: OnSaveModified
 * parses it, pauses, then hands it to the merge. The merge and chat callbacks are process-wide and
 * optional, so they must be installed before the replies that need them arrive.
 */
#include "net/CGameServer_User.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CJson.h"
#include "core/cson/CSON.h"
#include "engine/base/ResetRegistry.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "net/CGameServerRequest.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/DVSDKHelper.h"
#include "publish/kits/SDKConstData.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/CAnalyticsUtils.h"
#include "services/analytics/TASDKHelper.h"
#include "services/localization/CLanguageManager.h"

namespace {

using namespace std::chrono;
using CUser = CGameServer::CUser;
constexpr const char* kCategory = "CGameServer";

// Falls back when the key is missing or holds another type, so a quoted "5" gives the fallback,
// not 5. A float is cut toward zero: 3.7 read as int32_t is 3.
template <class T>
T Number(const nlohmann::json& o, const char* key, T fallback) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return fallback;
  if (it->is_number_float()) return static_cast<T>(it->get<double>());
  return static_cast<T>(it->get<int64_t>());
}
std::string Text(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// True only for a JSON true; 1 and "true" both read as false.
bool Bool(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}
// Treats an explicit null like a missing key. The pointer points into o, so it is good only while
// o lives and is not changed.
const nlohmann::json* Member(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}
// Entries that are not strings are dropped, so an index in the result need not match the index in
// the array.
std::vector<std::string> Texts(const nlohmann::json& array) {
  std::vector<std::string> out;
  if (!array.is_array()) return out;
  for (const auto& e : array)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

std::vector<CUser::ModifiedSave::UserStatus> ReadStatuses(const nlohmann::json& array) {
  std::vector<CUser::ModifiedSave::UserStatus> out;
  if (!array.is_array()) return out;
  for (const auto& e : array)
    if (e.is_object()) out.push_back({Text(e, "type"), Number<int64_t>(e, "expire", 0)});
  return out;
}

std::vector<CUser::FlagItem> ReadFlags(const nlohmann::json& array) {
  std::vector<CUser::FlagItem> out;
  if (!array.is_array()) return out;
  for (const auto& e : array) {
    if (!e.is_object()) continue;
    CUser::FlagItem f{Text(e, "invId"), Text(e, "itemId"), Number<int32_t>(e, "quantity", 0), std::nullopt};
    // The optional records whether the key was there: absent or null leaves it unset, while a
    // value that is not a number sets it to 0.
    if (Member(e, "timeEnd")) f.timeEnd = Number<int64_t>(e, "timeEnd", 0);
    out.push_back(std::move(f));
  }
  return out;
}

// One merge serves all CUser instances, which is why Apply passes the writer along. Being a
// function-local static, it is built on first use and does not depend on the order in which files
// initialise their globals. The two chat hooks below work the same way.
CUser::Merge& TheMerge() {
  static CUser::Merge merge;
  return merge;
}

CUser::ChatLogin& TheChatLogin() {
  static CUser::ChatLogin login;
  return login;
}

CUser::ChatRoomsMove& TheChatRoomsMove() {
  static CUser::ChatRoomsMove move;
  return move;
}
// Emptying the hooks drops whatever their closures captured. Callers test a hook before using it,
// so after this sections and chat tokens are ignored until SetMerge and SetChat are called again.
const engine::ResetRegistry::Registration kResetHooks{"CGameServer.CUser.Hooks", [] {
  TheMerge() = nullptr;
  TheChatLogin() = nullptr;
  TheChatRoomsMove() = nullptr;
}};

// The chat's start on a token's address and rooms; nothing without a chat.
engine::IEnumerator LoginChat(CUser::CAPI_ChatToken::ChatTokenAPIRespond reply, std::string userId) {
  // Both arguments are by value, so the coroutine frame owns them while it is suspended. Login
  // passes its larger reply, from which only the chat part is copied here.
  if (const CUser::ChatLogin& login = TheChatLogin()) co_yield login(std::move(reply), std::move(userId));
}

// Reads a user record of the get-user reply.
CUser::CAPI_GetUser::UnitInfo ReadUnitInfo(const nlohmann::json& o) {
  CUser::CAPI_GetUser::UnitInfo u;
  if (!o.is_object()) return u;
  u.unitId = Text(o, "unitId");
  u.totalExp = Number<int32_t>(o, "totalExp", 0);
  // The fallback of 1 for the skill, passive and defense levels repeats the struct's own defaults,
  // so a record without these keys equals a default one; keep the two in step.
  u.skillLevel = Number<int32_t>(o, "skillLevel", 1);
  u.passive1Level = Number<int32_t>(o, "passive1Level", 1);
  u.passive2Level = Number<int32_t>(o, "passive2Level", 1);
  u.breakLevel = Number<int32_t>(o, "breakLevel", 0);
  u.defenseLevel = Number<int32_t>(o, "defenseLevel", 1);
  u.extraStarLevel = Number<int32_t>(o, "extraStarLevel", 0);
  if (auto* a = Member(o, "accessoryIds")) u.accessoryIds = Texts(*a);
  u.favorability = Number<int32_t>(o, "favorability", 0);
  return u;
}
// Takes a pointer so that the result of Member can be passed straight in; null gives an empty
// list.
std::vector<CUser::CAPI_GetUser::Weapon> ReadWeapons(const nlohmann::json* array) {
  std::vector<CUser::CAPI_GetUser::Weapon> out;
  if (!array || !array->is_array()) return out;
  for (const auto& w : *array)
    if (w.is_object()) out.push_back({Text(w, "actionId"), Number<int32_t>(w, "quality", 0)});
  return out;
}
CUser::CAPI_GetUser::User ReadUser(const nlohmann::json& o) {
  CUser::CAPI_GetUser::User u;
  if (!o.is_object()) return u;
  u.id = Text(o, "id");
  u.name = Text(o, "name");
  u.title = Text(o, "title");
  if (auto* s = Member(o, "status")) u.status = ReadStatuses(*s);
  u.message = Text(o, "message");
  u.exp = Number<int32_t>(o, "exp", 0);
  u.lastLoginTime = Text(o, "lastLoginTime");
  u.lastLogoutTime = Text(o, "lastLogoutTime");
  u.createdAt = Text(o, "createdAt");
  u.favUnit = Text(o, "favUnit");
  if (auto* a = Member(o, "favUnitAccessoryIds")) u.favUnitAccessoryIds = Texts(*a);
  u.guild = Number<int32_t>(o, "guild", 0);
  // The optional stays unset unless "unit" is an object, which lets a reader tell a user without
  // unit data from one whose unit has default values.
  if (auto* unit = Member(o, "unit"); unit && unit->is_object()) {
    CUser::CAPI_GetUser::UnitWrapper w;
    if (auto* inner = Member(*unit, "unit")) w.unit = ReadUnitInfo(*inner);
    w.weapon = ReadWeapons(Member(*unit, "weapon"));
    if (auto* sup = Member(*unit, "supportUnits"); sup && sup->is_array())
      for (const auto& s : *sup) {
        // An entry that is not an object still takes a slot, because the position in the list is
        // kept: [A, null, B] gives three entries with the middle one unset. Skipping it would move
        // B to second place.
        if (!s.is_object()) {
          w.supportUnits.emplace_back();
          continue;
        }
        CUser::CAPI_GetUser::Unit su;
        if (auto* inner = Member(s, "unit")) su.unit = ReadUnitInfo(*inner);
        su.weapon = ReadWeapons(Member(s, "weapon"));
        w.supportUnits.emplace_back(std::move(su));
      }
    u.unit = std::move(w);
  }
  u.unitLen = Number<int32_t>(o, "unitLen", 0);
  if (auto* f = Member(o, "flag")) u.flag = ReadFlags(*f);
  return u;
}

// The rows of a table-form array ([[columns...], [values...], ...]) as objects.
nlohmann::json TableRows(const nlohmann::json& table) {
  nlohmann::json rows = nlohmann::json::array();
  // A table needs its column row and at least one value row; anything less gives an empty array,
  // so callers can loop over the result without a check.
  if (!table.is_array() || table.size() < 2 || !table[0].is_array()) return rows;
  const auto& columns = table[0];
  for (size_t r = 1; r < table.size(); ++r) {
    if (!table[r].is_array()) continue;
    nlohmann::json row = nlohmann::json::object();
    // Stops at the shorter of the two rows. [["id","exp"],["a",5],["b"]] becomes
    // {"id":"a","exp":5} and {"id":"b"}; the missing "exp" is left out, so the readers' fallbacks
    // apply to it.
    for (size_t c = 0; c < columns.size() && c < table[r].size(); ++c)
      if (columns[c].is_string()) row[columns[c].get<std::string>()] = table[r][c];
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CurrentLanguage() {
  CLanguageManager* language = CGlobalManager::Language();
  return language ? language->CurrentLanguage() : std::string();
}

}  // namespace

// ---- the module ----

CGameServer::CUser::CUser(CGameServer* gameServer) : IGameServerModule(gameServer) {
  // The server is given a raw pointer to this module, so the destructor has to take it back. The
  // registration is what ties the module to the section named by ModifiedKey.
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

CGameServer::CUser::~CUser() {
  // The server may be gone before the module; the reference then yields null and there is nothing
  // to unregister from.
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

// Each call makes a new request object tied to this module's game server. Requests must be held by
// a shared_ptr, since several of them call shared_from_this.
#define CUSER_MAKER(Type, Name) \
  std::shared_ptr<CGameServer::CUser::Type> CGameServer::CUser::Name() { return MakeServerRequest<Type>(GameServer); }
CUSER_MAKER(CAPI_Fetch, API_Fetch)
CUSER_MAKER(CAPI_Logout, API_Logout)
CUSER_MAKER(CAPI_Modify, API_Modify)
CUSER_MAKER(CAPI_StaminaRefill, API_StaminaRefill)
CUSER_MAKER(CAPI_Login, API_Login)
CUSER_MAKER(CAPI_ChatToken, API_ChatToken)
CUSER_MAKER(CAPI_RedeemSerial, API_RedeemSerial)
CUSER_MAKER(CAPI_Time, TimeRequest)
CUSER_MAKER(CAPI_Log, API_Log)
#undef CUSER_MAKER

std::shared_ptr<CGameServer::CUser::CAPI_GetUser> CGameServer::CUser::API_GetUser() {
  return MakeServerRequest<CAPI_GetUser>(GameServer, true);
}
// Bound to no game server: they go to the address their caller gives.
std::shared_ptr<CGameServer::CUser::CAPI_Exist> CGameServer::CUser::API_Exist() {
  return MakeServerRequest<CAPI_Exist>(engine::Ref<CGameServer>(), true);
}
std::shared_ptr<CGameServer::CUser::CAPI_ServerStatus> CGameServer::CUser::API_ServerStatus() {
  return MakeServerRequest<CAPI_ServerStatus>(engine::Ref<CGameServer>(), true);
}
std::shared_ptr<CGameServer::CUser::CAPI_AssetIdList> CGameServer::CUser::API_AssetIdList() {
  return MakeServerRequest<CAPI_AssetIdList>(GameServer, true);
}

// ---- requests ----

engine::IEnumerator CGameServer::CUser::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  // With the server gone the coroutine ends quietly, setting neither an error nor a reply. The
  // other requests that go through the server do the same, so the absence of an error alone does
  // not prove that something was sent.
  if (!server) co_return;
  // The request passes itself to Post as the respond object, so the outcome lands directly on it,
  // and the shared pointer keeps it alive while the post is pending.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "User/API_fetch", {}, false));
}

engine::IEnumerator CGameServer::CUser::CAPI_Logout::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, true);
  form["log.last_operation"] = "";
  form["log.scene"] = engine::SceneManager::GetActiveScene().name();
  form["log.axis"] = "(0,0,0)";
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "User/API_logout", std::move(form), true));
  // The cookie goes only after a successful logout. The post needs the session, and a failed one
  // leaves it in place so that logout can be tried again.
  if (!isError()) server->ClearCookie();
}

engine::IEnumerator CGameServer::CUser::CAPI_Modify::Request(std::string name, std::string message, std::string title,
                                                             std::string favUnit) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form;
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  // Leaving the key out is how "unchanged" is expressed, so an empty argument cannot be used to
  // blank a field.
  if (!name.empty()) form["name"] = name;
  if (!message.empty()) form["message"] = message;
  if (!title.empty()) form["title"] = title;
  if (!favUnit.empty()) form["favUnit"] = favUnit;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "User/API_modify", std::move(form), false));
}

engine::IEnumerator CGameServer::CUser::CAPI_StaminaRefill::Request(int32_t count) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"count", std::to_string(count)}};
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "User/API_staminaRefill", std::move(form), false));
}

engine::IEnumerator CGameServer::CUser::CAPI_Login::Request(std::string userId, std::string loginPass, bool fetchAllSave) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Drops the cookie of an earlier session first, so that it does not travel with the new login.
  server->ClearCookie();
  Form form{{"id", userId}, {"loginPass", loginPass}};
  // The publisher account behind this login, when the publisher SDK has signed one in.
  if (SDKConstData::loginModel) form["uid"] = SDKConstData::loginModel->uid;
  CPublishManager* publish = CGlobalManager::Publish();
  form["appChannel"] = publish && publish->publishKit ? publish->publishKit->PayChannel() : std::string();
  form["lang"] = CurrentLanguage();
  form["fetchAllSave"] = fetchAllSave ? "true" : "false";
  CAnalyticsUtils::InjectLogMetadata(form, true, true);
  // When the login screen was reached, as the analytics kept it; else now.
  int64_t reached = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  if (const CSON::CSONPtr& kept = CAnalyticsManager::LogDataCache(); kept->ContainsKey("reach_login_time"))
    reached = kept->Item("reach_login_time")->Long();
  form["log.reach_login_time"] = std::to_string(reached);
  DVChannelModel channel = DVSDKHelper::SDKChannelInfo();
  form["channel_id"] = channel.appId;
  form["channel_name"] = channel.channel;
  // The post fills this separate object, so the request shows nothing of the reply until the code
  // below copies it over. Post sees only the carrier, hence the queue setting has to be passed on
  // by hand.
  auto carrier = std::make_shared<ServerRespond>();
  carrier->IgnoreQueue = IgnoreQueue;
  co_yield server->StartCoroutine(server->Post(carrier, "/user/API_login", std::move(form), false));
  if (carrier->isError()) {
    err = carrier->err;
    co_return;
  }
  APIRespond reply;
  // A reply without a "mess" is read as an empty object: the flags stay false, the recommended
  // version stays "0" and no chat rooms are set, yet the login still counts as answered.
  CAPI_ChatToken::ReadChatMembers(carrier->mess.value_or("{}"), reply);
  nlohmann::json o = nlohmann::json::parse(carrier->mess.value_or("{}"), nullptr, false);
  if (o.is_object()) {
    reply.debug = Bool(o, "debug");
    reply.isTest = Bool(o, "isTest");
    reply.isNewPlayer = Bool(o, "isNewPlayer");
    if (auto* v = Member(o, "recommendedAppVersion"); v && v->is_string()) reply.recommendedAppVersion = v->get<std::string>();
  }
  // The server's flags and Respond are set before the chat starts, so the chat hook already runs
  // against the new login's state.
  server->_debugAccount = reply.debug;
  server->isTest = reply.isTest;
  server->isNewPlayer = reply.isNewPlayer;
  server->RecommendedAppVersion = reply.recommendedAppVersion;
  Respond = reply;
  // Without chat rooms the player has no chat.
  if (reply.chatRoomIds && !reply.chatRoomIds->empty())
    co_yield server->StartCoroutine(LoginChat(reply, server->UserId));
  // Set last, after the chat login has finished; code that waits for mess therefore also waits for
  // the chat. On an error this line is not reached.
  mess = carrier->mess;
}

void CGameServer::CUser::CAPI_ChatToken::ReadChatMembers(const std::string& messJson, ChatTokenAPIRespond& reply) {
  // Parsing with exceptions turned off gives a discarded value for broken text. That is not an
  // object, so the next check covers malformed JSON too and leaves the reply untouched.
  nlohmann::json o = nlohmann::json::parse(messJson, nullptr, false);
  if (!o.is_object()) return;
  if (auto* a = Member(o, "chatRoomIds")) reply.chatRoomIds = Texts(*a);
  if (auto* a = Member(o, "eventRoomIds")) reply.eventRoomIds = Texts(*a);
  reply.chatUrl = Text(o, "chatUrl");
  reply.chatToken = Text(o, "chatToken");
  // Member decides whether the optional is set, Number only what it holds. Without the first test
  // a missing key would look like an expiry time of 0.
  if (Member(o, "expireTime")) reply.expireTime = Number<int64_t>(o, "expireTime", 0);
  if (Member(o, "maxChannelCount")) reply.maxChannelCount = Number<int32_t>(o, "maxChannelCount", 0);
  if (Member(o, "roomNumber")) reply.roomNumber = Number<int32_t>(o, "roomNumber", 0);
  if (auto* list = Member(o, "defaultChannelList"); list && list->is_array()) {
    // Built aside and moved in at the end: an empty array gives a set but empty list, while a
    // missing key or a value that is not an array leaves the optional as it was.
    std::vector<ChatChannelInfo> channels;
    for (const auto& c : *list) {
      if (!c.is_object()) continue;
      // The keys come capitalised or not.
      auto field = [&](const char* upper, const char* lower) {
        // The capitalised key wins when it has text; an empty "Id" counts as missing and falls
        // through to "id".
        std::string v = Text(c, upper);
        return v.empty() ? Text(c, lower) : v;
      };
      channels.push_back(ChatChannelInfo{field("Id", "id"), field("Name", "name"), field("Lang", "lang"), "global"});
    }
    reply.defaultChannelList = std::move(channels);
  }
}

engine::IEnumerator CGameServer::CUser::CAPI_ChatToken::Request(std::optional<int32_t> roomNumber, bool reconnect) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form;
  if (roomNumber) form["roomNumber"] = std::to_string(*roomNumber);
  form["lang"] = CurrentLanguage();
  // The user's data only: the chat service has no use for the screen size or the carrier.
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto carrier = std::make_shared<ServerRespond>();
  // Fixed to true here, whereas the login copies the request's own setting.
  carrier->IgnoreQueue = true;
  co_yield server->StartCoroutine(server->Post(carrier, "/Chat/API_authToken", std::move(form), false));
  if (carrier->isError()) {
    err = carrier->err;
    co_return;
  }
  ChatTokenAPIRespond reply;
  ReadChatMembers(carrier->mess.value_or("{}"), reply);
  // Stored before the chat is told, so Respond is already readable while the hook runs. Here too
  // mess follows only once the hook is done.
  Respond = reply;
  if (reconnect) {
    co_yield server->StartCoroutine(LoginChat(reply, server->UserId));
  } else if (const ChatRoomsMove& move = TheChatRoomsMove()) {
    move(reply);
  }
  mess = carrier->mess;
}

// Appends to out without clearing it, so pass an empty one for a fresh read. False means the text
// is no JSON object; an object with neither list returns true and adds nobody.
bool CGameServer::CUser::CAPI_GetUser::ReadReply(const std::string& text, APIRespond& out) {
  nlohmann::json o = nlohmann::json::parse(text, nullptr, false);
  if (!o.is_object()) return false;
  if (auto* users = Member(o, "users"); users && users->is_array())
    for (const auto& u : *users) out.users.push_back(ReadUser(u));
  if (auto* table = Member(o, "usersTbl")) {
    for (auto& row : TableRows(*table)) {
      if (auto it = row.find("unit"); it != row.end() && it->is_object()) {
        // ReadUser knows only "weapon", so the nested table has to be expanded under that key
        // before the row is read; an existing "weapon" is replaced. The rows are copies made by
        // TableRows, so the parsed reply itself is not changed.
        if (auto wt = it->find("weaponTbl"); wt != it->end()) (*it)["weapon"] = TableRows(*wt);
      }
      out.users.push_back(ReadUser(row));
    }
  }
  return true;
}

engine::IEnumerator CGameServer::CUser::CAPI_GetUser::Request(std::vector<std::string> userIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"userIds", CJson::ToJsonArray(userIds)}};
  auto carrier = std::make_shared<ServerRespond>();
  carrier->IgnoreQueue = IgnoreQueue;
  co_yield server->StartCoroutine(server->Post(carrier, "/user/API_getUser", std::move(form), false));
  if (carrier->isError()) {
    err = carrier->err;
    co_return;
  }
  APIRespond reply;
  // An absent or unreadable reply sets no error here; Respond just keeps its value, an empty user
  // list on a new request.
  if (carrier->mess && ReadReply(*carrier->mess, reply)) Respond = std::move(reply);
}

engine::IEnumerator CGameServer::CUser::CAPI_RedeemSerial::Request(std::string code) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"serial", code}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto carrier = std::make_shared<ServerRespond>();
  carrier->IgnoreQueue = IgnoreQueue;
  co_yield server->StartCoroutine(server->Post(carrier, "User/API_redeemSerial_tap", std::move(form), false));
  if (carrier->isError()) {
    err = carrier->err;
    co_return;
  }
  nlohmann::json o = nlohmann::json::parse(carrier->mess.value_or("{}"), nullptr, false);
  if (o.is_object()) Respond = {Text(o, "result"), Text(o, "message")};
}

engine::IEnumerator CGameServer::CUser::CAPI_Time::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto carrier = std::make_shared<ServerRespond>();
  // The carrier is dropped afterwards, so neither an error nor a reply shows on this object, and a
  // failed ping does not end the loop in Sync.
  co_yield server->StartCoroutine(server->Post(carrier, "/user/API_time", {}, false));
}

engine::IEnumerator CGameServer::CUser::CAPI_Time::Sync(engine::Ref<engine::GameObject> go, float timeForEachSync) {
  // Holds the request for as long as the loop runs; a coroutine member function stores only the
  // bare this pointer, so the object could otherwise vanish during a wait.
  auto self = std::static_pointer_cast<CAPI_Time>(shared_from_this());
  while (true) {
    if (!go || !GameServer) co_return;
    co_yield engine::WaitForSeconds(timeForEachSync);
    // Checked again because the scene object or the server may have gone during the wait. As the
    // wait comes first, an interval of 60 gives the first ping after 60 seconds, and each later
    // wait starts only when the previous ping has finished.
    if (!go || !GameServer) co_return;
    co_yield GameServer->StartCoroutine(self->Request());
  }
}

namespace {

// The address joined with a path, one slash between them.
std::string Join(std::string base, const std::string& path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The path must bring its own leading slash, since only the base is trimmed: "host//" with "/a"
  // gives "host/a", and "a" would give "hosta".
  return base + path;
}

// Plain replies of a server's own address are small; a longer one is cut off with an error.
constexpr uint64_t kMaxPlainReply = uint64_t{1} << 20;

std::shared_ptr<engine::DownloadHandlerBuffer> PlainReplyHandler() {
  auto handler = std::make_shared<engine::DownloadHandlerBuffer>();
  handler->bodyLimit(kMaxPlainReply);
  return handler;
}

// A form value with every byte but the unreserved ones percent-encoded.
std::string FormEscape(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char is not a valid argument for isalnum and would index
  // kHex out of range. A space, 0x20, becomes "%20", and the two UTF-8 bytes C3 A9 become
  // "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

engine::IEnumerator CGameServer::CUser::CAPI_Exist::Request(std::string serverBase, std::string userId) {
  auto web = engine::WebRequest::Post(Join(serverBase, "/User/API_exist"), "userId=" + FormEscape(userId),
                                      "application/x-www-form-urlencoded");
  web->downloadHandler(PlainReplyHandler());
  co_yield web->SendWebRequest();
  if (!web->error().empty()) {
    err = web->error();
    co_return;
  }
  nlohmann::json o = nlohmann::json::parse(web->text(), nullptr, false);
  // An unreadable reply is reported as an error and leaves Respond unset, so that "no answer" is
  // not mistaken for "no such account". A readable object without "exist" does count as false.
  if (!o.is_object()) {
    err = "Unknown";
    CLog::Error("The account existence reply cannot be read", "CGameServer");
    co_return;
  }
  Respond = APIRespond{Bool(o, "exist")};
}

engine::IEnumerator CGameServer::CUser::CAPI_ServerStatus::Request(std::string serverBase) {
  // Back to -1 before sending, so that a reused request does not show an earlier server's figure
  // if this one fails.
  Respond = APIRespond{};
  auto web = engine::WebRequest::Get(Join(serverBase, "/Server/API_status"));
  web->downloadHandler(PlainReplyHandler());
  co_yield web->SendWebRequest();
  if (!web->error().empty()) {
    err = web->error();
    co_return;
  }
  nlohmann::json o = nlohmann::json::parse(web->text(), nullptr, false);
  if (!o.is_object()) {
    // Unlike the existence check this only logs and sets no err; callers recognise the case by the
    // status, which is still -1.
    CLog::L(CLog::LogLevel::Exception, "The server status reply cannot be read", "CGameServer");
    co_return;
  }
  Respond.status = Number<int32_t>(o, "status", -1);
}

engine::IEnumerator CGameServer::CUser::CAPI_AssetIdList::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto carrier = std::make_shared<ServerRespond>();
  carrier->IgnoreQueue = IgnoreQueue;
  co_yield server->StartCoroutine(server->Post(carrier, "User/API_assetIdList", {}, false));
  if (carrier->isError()) {
    err = carrier->err;
    co_return;
  }
  nlohmann::json o = nlohmann::json::parse(carrier->mess.value_or("{}"), nullptr, false);
  APIRespond reply;
  if (o.is_object())
    if (auto* list = Member(o, "assetIdList"); list && list->is_array()) reply.assetIdList = Texts(*list);
  // Set for any reply without an error, so an empty list here can also mean that the reply held no
  // readable list; an unset Respond means there was no usable answer.
  Respond = std::move(reply);
}

engine::IEnumerator CGameServer::CUser::CAPI_Log::Request(std::string category, std::shared_ptr<CSON> parameters) {
  // This statement is what makes the function a coroutine, so callers can yield on it like on the
  // other requests.
  co_return;
}

// ---- the "_user" section ----

std::optional<CTime::LocalDateTime> CGameServer::CUser::ParseDateTimeText(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
  // The %n stores how many characters were read and is not part of the returned count, hence the
  // 3. Widths are upper limits, so "2024-5-1" also passes, with consumed at 8.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) return std::nullopt;
  size_t at = static_cast<size_t>(consumed);
  double fraction = 0;
  bool utc = false;
  int offsetMinutes = 0;
  // The time part is optional; a bare date keeps the zeros and means midnight.
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    int n = 0;
    if (std::sscanf(text.c_str() + at + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &n) != 3) return std::nullopt;
    at += 1 + static_cast<size_t>(n);
    if (at < text.size() && text[at] == '.') {
      size_t end = at + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      // The cut text starts with the dot, so ".25" turns into "0.25" and later into 250
      // milliseconds; digits beyond the third are dropped there.
      fraction = std::stod("0" + text.substr(at, end - at));
      at = end;
    }
    if (at < text.size() && text[at] == 'Z') {
      utc = true;
      ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      int oh = 0, om = 0;
      if (std::sscanf(text.c_str() + at + 1, "%2d:%2d", &oh, &om) < 1) return std::nullopt;
      // The sign is taken from the character rather than from the parsed hours, otherwise "-00:30"
      // would lose it. "-03:30" gives -(3 * 60 + 30) = -210; with the minutes left out, "+02"
      // gives 120.
      offsetMinutes = (text[at] == '-' ? -1 : 1) * (oh * 60 + om);
      utc = true;
      at = text.size();
    }
  }
  // Text left over after a date or time that carries no offset makes the whole value invalid, as
  // in "2024-05-01x".
  if (at != text.size()) return std::nullopt;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The calendar check turns down dates such as 30 February; a leap second written as 60 is
  // refused as well.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  const milliseconds wall = duration_cast<milliseconds>(local_days(ymd).time_since_epoch() + hours(h) + minutes(mi) +
                                                         seconds(s)) +
                            milliseconds(static_cast<int64_t>(fraction * 1000));
  // Text without a zone is taken as already device-local and is not shifted.
  if (!utc) return CTime::LocalDateTime(wall);
  // The offset is subtracted to reach UTC: 12:00 at +02:00 is 12:00 minus 120 minutes, so 10:00
  // UTC. A device nine hours ahead then shows 19:00. The local offset is looked up for that
  // instant, not for now, because it can change over the year.
  const int64_t unixMs = (wall - minutes(offsetMinutes)).count();
  return CTime::LocalDateTime(milliseconds(unixMs) + CTime::LocalOffsetAt(unixMs));
}

bool CGameServer::CUser::ReadSection(const std::string& json, ModifiedSave& ms) {
  nlohmann::json o = nlohmann::json::parse(json, nullptr, false);
  if (!o.is_object()) return false;
  ms.id = Text(o, "id");
  ms.name = Text(o, "name");
  ms.title = Text(o, "title");
  ms.message = Text(o, "message");
  // Here -1 stands for "not sent", so that the merge can tell it from a real 0: {"stamina":0}
  // gives 0 and {} gives -1. Missing texts have no such mark and read as empty.
  ms.exp = Number<int32_t>(o, "exp", -1);
  ms.stamina = Number<int32_t>(o, "stamina", -1);
  ms.staminaSetTime = Number<int64_t>(o, "staminaSetTime", -1);
  ms.favUnit = Text(o, "favUnit");
  if (auto* a = Member(o, "favUnitAccessoryIds")) ms.favUnitAccessoryIds = Texts(*a);
  ms.lastLoginTime = Text(o, "lastLoginTime");
  ms.lastLogoutTime = Text(o, "lastLogoutTime");
  ms.createdAt = Text(o, "createdAt");
  ms.guild = Number<int32_t>(o, "guild", -1);
  if (auto* list = Member(o, "guildRequestList")) {
    // Set before the type check, so a key that is present but holds no array counts as an empty
    // list; only a missing key or null leaves it unset, meaning the reply said nothing about
    // requests.
    ms.guildRequestList.emplace();
    if (list->is_array())
      for (const auto& r : *list)
        if (r.is_object())
          ms.guildRequestList->push_back({Number<int64_t>(r, "guildId", 0), Text(r, "requestDate"), Text(r, "status")});
  }
  if (auto* p = Member(o, "param"); p && p->is_object())
    ms.param = ModifiedSave::Param{Bool(*p, "lifeCard"), Text(*p, "monthCard"), Text(*p, "monthBattleCard")};
  ms.clear = Bool(o, "clear");
  if (auto* s = Member(o, "status")) ms.status = ReadStatuses(*s);
  return true;
}

void CGameServer::CUser::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

void CGameServer::CUser::SetChat(ChatLogin login, ChatRoomsMove move) {
  // Replaces both hooks together; passing an empty function removes that one.
  TheChatLogin() = std::move(login);
  TheChatRoomsMove() = std::move(move);
}

void CGameServer::CUser::Apply(const ModifiedSave& ms) {
  if (const Merge& merge = TheMerge()) merge(*this, ms);
}

engine::IEnumerator CGameServer::CUser::OnSaveModified(std::string section) {
  ModifiedSave ms;
  // Only parses into a local struct, so the account is untouched across the pause below. The
  // change itself happens in the single Apply call, a plain function that cannot suspend halfway
  // through the merge.
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) {
    CLog::Error("ms == null, failed to deserialize json during OnSaveModified CGameServer_User, json=" + section, kCategory);
    // The exception object is only handed to the log, not thrown; the coroutine ends normally and
    // the account keeps its former state.
    CLog::Exception(std::runtime_error("Failed to deserialize json during OnSaveModified CGameServer_User"));
    co_return;
  }
  Apply(ms);
}
