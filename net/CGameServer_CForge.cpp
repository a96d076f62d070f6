/*
 * Posts the forge calls and reads the "_forge" section, whose lists can come as plain objects, as
 * tables, or as both. Replies to forging and redeeming are read leniently: parts of the wrong type
 * are passed over. The section is read strictly: a BadSection thrown by a reader refuses it.
 * OnSaveModified drives the section in steps, with the plain lists first, the tables next and the
 * merge last, and pauses between them to spread the work over frames. The merge is a single slot
 * shared by all modules of this type.
 */
#include "net/CGameServer_CForge.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionJson.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CForge;
using Json = nlohmann::json;
using section_json::BadSection;
using section_json::Text;
using section_json::Int;
using section_json::Bool;
using section_json::ObjectList;
constexpr const char* kCategory = "CGameServer";

Module::ForgeRequest ReadRequest(const Json& e) {
  // Filled by position, so the order must follow the members of ForgeRequest. Both times are kept
  // as text here and not turned into numbers.
  return {Text(e, "id"), Text(e, "recipeId"), Text(e, "forgeType"), Text(e, "timeStart"), Text(e, "timeNeed"),
          Int(e, "quality", 0), Text(e, "weaponInvId")};
}
Module::ForgeSummary ReadSummary(const Json& e) {
  // Also filled by position: the total count comes first, then the counts for quality 0 to 4.
  return {Text(e, "recipeId"),    Text(e, "product"),     Int(e, "count", 0),     Int(e, "quality0", 0),
          Int(e, "quality1", 0), Int(e, "quality2", 0), Int(e, "quality3", 0), Int(e, "quality4", 0)};
}

void ReadLists(const Json& o, Module::ModifiedSave& ms) {
  // All four lists are read before the first one is appended, so a BadSection in any of them
  // leaves ms as it was.
  auto requests = ObjectList<Module::ForgeRequest>(o, "request", ReadRequest);
  auto summary = ObjectList<Module::ForgeSummary>(o, "summary", ReadSummary);
  auto daily = ObjectList<Module::ForgeSummary>(o, "summaryDaily", ReadSummary);
  auto weekly = ObjectList<Module::ForgeSummary>(o, "summaryWeekly", ReadSummary);
  // Appends instead of assigning because ReadTables calls this again on an ms that already holds
  // the plain lists. Two plain requests and three from a table give five, plain ones first; an id
  // present in both forms appears twice.
  ms.request.insert(ms.request.end(), requests.begin(), requests.end());
  ms.summary.insert(ms.summary.end(), summary.begin(), summary.end());
  ms.summaryDaily.insert(ms.summaryDaily.end(), daily.begin(), daily.end());
  ms.summaryWeekly.insert(ms.summaryWeekly.end(), weekly.begin(), weekly.end());
}

Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
// Drops the installed merge; sections read after that are discarded until a new one is set.
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CForge.Merge", [] { TheMerge() = nullptr; }};

Module::CAPI_Redeem::APIRespond ReadRedeemObject(const Json& o) {
  Module::CAPI_Redeem::APIRespond r;
  // Anything but an object, including text that failed to parse, gives a respond with its default
  // values and no error.
  if (!o.is_object()) return r;
  if (auto it = o.find("weaponInvId"); it != o.end()) {
    // The id may come as text or as an integer and is always kept as text, so 42 becomes "42".
    // Other types leave the default.
    if (it->is_string()) r.weaponInvId = it->get<std::string>();
    else if (it->is_number_integer()) r.weaponInvId = std::to_string(it->get<int64_t>());
  }
  if (auto it = o.find("gainForgeExp"); it != o.end() && it->is_array())
    for (const auto& e : *it) {
      // An entry that is no object is skipped, while an object with a missing or mistyped member
      // is still added with that member's default.
      if (!e.is_object()) continue;
      Module::CAPI_Redeem::APIRespond::ForgeExpEvent ev;
      if (auto n = e.find("eventName"); n != e.end() && n->is_string()) ev.eventName = n->get<std::string>();
      // Only whole numbers are taken: an exp of 12.5 is ignored and the default stays.
      if (auto x = e.find("exp"); x != e.end() && x->is_number_integer()) ev.exp = static_cast<int32_t>(x->get<int64_t>());
      r.gainForgeExp.push_back(std::move(ev));
    }
  return r;
}

}  // namespace

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CForge* CGameServer::Forge() {
  if (!forge_) forge_ = std::make_shared<CForge>(this);
  return forge_.get();
}

Module::CForge(CGameServer* gameServer) : IGameServerModule(gameServer) {
  // Pairs with the destructor, which must unregister the raw pointer before the module goes away.
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

Module::~CForge() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_Forge> Module::API_Forge() { return MakeServerRequest<CAPI_Forge>(GameServer); }
std::shared_ptr<Module::CAPI_Redeem> Module::API_Redeem() { return MakeServerRequest<CAPI_Redeem>(GameServer); }
std::shared_ptr<Module::CAPI_RedeemMultiple> Module::API_RedeemMultiple() { return MakeServerRequest<CAPI_RedeemMultiple>(GameServer); }
std::shared_ptr<Module::CAPI_Boost> Module::API_Boost() { return MakeServerRequest<CAPI_Boost>(GameServer); }

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  // The form is empty and, unlike the other forge calls, carries no log metadata. The reply's own
  // body is not read here.
  co_yield server->StartCoroutine(server->Post(self, "UserForge/API_fetch", {}, false));
}

engine::IEnumerator Module::CAPI_Forge::Request(std::string recipeId, int32_t count, std::string forgeType) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"recipeId", recipeId}, {"count", std::to_string(count)}, {"forgeType", forgeType}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserForge/API_forge", std::move(form), false));
  if (isError() || !mess) co_return;
  APIRespond r;
  // A body that cannot be read is not an error: Respond is still set, with an empty id list. It
  // stays unset only if the call failed or brought no text.
  Json o = Json::parse(*mess, nullptr, false);
  if (o.is_object())
    if (auto it = o.find("requestIds"); it != o.end() && it->is_array())
      for (const auto& id : *it) {
        // Ids are normalised to text and other types are skipped, so ["a",7,null] gives "a" and
        // "7". Positions can therefore differ from those in the reply.
        if (id.is_string()) r.requestIds.push_back(id.get<std::string>());
        else if (id.is_number_integer()) r.requestIds.push_back(std::to_string(id.get<int64_t>()));
      }
  Respond = std::move(r);
}

engine::IEnumerator Module::CAPI_Redeem::Request(std::string requestId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"requestId", requestId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserForge/API_redeem", std::move(form), false));
  if (isError() || !mess) co_return;
  Respond = ReadRedeem(*mess);
}

engine::IEnumerator Module::CAPI_RedeemMultiple::Request(std::vector<std::string> requestIds) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // All ids share the one field requestId as JSON text, for example ["a","b"]; an empty list sends
  // [].
  Form form{{"requestId", Json(requestIds).dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserForge/API_redeem2", std::move(form), false));
  if (isError() || !mess) co_return;
  APIRespond r;
  Json o = Json::parse(*mess, nullptr, false);
  // Every element of result adds an entry, even one that is no object, so the positions match
  // those in the reply.
  if (o.is_object())
    if (auto it = o.find("result"); it != o.end() && it->is_array())
      for (const auto& e : *it) r.result.push_back(ReadRedeemObject(e));
  Respond = std::move(r);
}

engine::IEnumerator Module::CAPI_Boost::Request(std::string requestId, int32_t boostMagicBarCount) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"requestId", requestId}, {"boostMagicBarCount", std::to_string(boostMagicBarCount)}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserForge/API_boost", std::move(form), false));
}

Module::CAPI_Redeem::APIRespond Module::ReadRedeem(const std::string& json) {
  // Never throws on malformed text: the parse gives a discarded value, which then reads as a blank
  // respond.
  return ReadRedeemObject(Json::parse(json, nullptr, false));
}

namespace {

// Each table-form list and the plain list its rows join.
constexpr std::pair<const char*, const char*> kTables[] = {
    {"requestTbl", "request"}, {"summaryTbl", "summary"}, {"summaryDailyTbl", "summaryDaily"}, {"summaryWeeklyTbl", "summaryWeekly"}};

// The table-form lists of the section object, appended behind the plain ones; false when none.
// The table form is read straight into row objects, as the JSON utility's table reader does (the
// first row names the columns; a missing cell or a row that is no list reads as null), without
// the round trip through a data object that a large section cannot afford within a frame.
bool ReadTables(const Json& o, Module::ModifiedSave& ms) {
  bool anyTable = false;
  // Collects the converted tables under their plain names, so that ReadLists applies the same
  // readers and checks to both forms.
  Json renamed = Json::object();
  for (const auto& [tableKey, plainKey] : kTables) {
    auto it = o.find(tableKey);
    if (it == o.end() || it->is_null()) continue;
    if (!it->is_array()) throw BadSection{std::string(tableKey) + " is no table"};
    // Set even for an empty table, since the result tells whether a table was present and not
    // whether it had rows.
    anyTable = true;
    Json rows = Json::array();
    const Json& table = *it;
    // A table needs a row of names and at least one more row. One with names only, or whose first
    // row is no list, becomes an empty list.
    if (table.size() > 1 && table[0].is_array()) {
      std::vector<std::string> keys;
      // A column name that is no text still takes its place in keys; skipping it would shift the
      // cells of all later columns.
      for (const auto& k : table[0]) keys.push_back(k.is_string() ? k.get<std::string>() : std::string());
      for (size_t r = 1; r < table.size(); ++r) {
        Json row = Json::object();
        const Json& cells = table[r];
        // Runs over the names, not the cells: [["id","quality"],["a",2],["b"]] gives
        // {id:"a",quality:2} and {id:"b",quality:null}. Cells beyond the last name are dropped.
        for (size_t c = 0; c < keys.size(); ++c)
          row[keys[c]] = cells.is_array() && c < cells.size() ? cells[c] : Json();
        rows.push_back(std::move(row));
      }
    }
    renamed[plainKey] = std::move(rows);
  }
  if (!anyTable) return false;
  ReadLists(renamed, ms);
  return true;
}

}  // namespace

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // Reads both forms in one go, for callers that do not need to split the work over frames.
  return ReadSection(json, out, true);
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out, bool withTables) {
  Json o = Json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The _forge section is not a JSON object", kCategory);
    return false;
  }
  try {
    ModifiedSave ms;
    ms.requestRemove = ObjectList<ForgeRemove>(o, "requestRemove", [](const Json& e) { return ForgeRemove{Text(e, "id")}; });
    ReadLists(o, ms);
    // The fallback of -1 keeps a section that leaves the number out distinct from one that sends
    // 0. The merge must not take it for a real amount.
    ms.forgeExp = Int(o, "forgeExp", -1);
    ms.additionalForgeSlot = Int(o, "additionalForgeSlot", -1);
    ms.clear = Bool(o, "clear");
    ms.clearDaily = Bool(o, "clearDaily");
    ms.clearWeekly = Bool(o, "clearWeekly");
    // Has to follow ReadLists so that table rows land behind the plain ones. The result is ignored
    // because a section without tables is fine.
    if (withTables) ReadTables(o, ms);
    out = std::move(ms);
    return true;
  } catch (const BadSection& bad) {
    CLog::Error("The _forge section is malformed: " + bad.what, kCategory);
    return false;
  }
}

bool Module::ReadSectionTables(const std::string& json, ModifiedSave& out) {
  Json o = Json::parse(json, nullptr, false);
  if (!o.is_object()) return false;
  try {
    // Works on a copy, so the plain lists already in out survive unchanged if a table is
    // malformed. True is returned as well when the section has no tables.
    ModifiedSave more = out;
    ReadTables(o, more);
    out = std::move(more);
    return true;
  } catch (const BadSection& bad) {
    CLog::Error("The _forge section is malformed: " + bad.what, kCategory);
    return false;
  }
}

engine::IEnumerator Module::OnSaveModified(std::string section) {
  // The plain lists, a pause, then the table-form ones: a large section in both forms would not
  // fit one frame's share. Nothing is merged before both have been read.
  ModifiedSave ms;
  // With false the tables are left for the second step; reading them here too would add their rows
  // twice.
  if (!ReadSection(section, ms, false)) co_return;
  co_yield SectionMergeBudget().Pause();
  // A cheap text search that saves a second parse, as all four table keys end in Tbl. A match
  // inside some value does no harm: ReadTables then finds no table and adds nothing.
  if (section.find("Tbl\"") != std::string::npos) {
    // A malformed table ends the whole update, so the plain lists read before it are not merged
    // either.
    if (!ReadSectionTables(section, ms)) co_return;
    co_yield SectionMergeBudget().Pause();
  }

  // The section is moved into the merge, so ms must not be used afterwards. Without an installed
  // merge it is dropped.
  if (const Merge& merge = TheMerge()) co_yield merge(std::move(ms));
}
