/*
 * Posts the branch calls and reads the "_branch" section that brings the resulting state back.
 * Outgoing requests share one pattern: build a form, add the log metadata, wait for Post; only the
 * collecting ones also read items from the reply. Incoming sections go from OnSaveModified through
 * ReadSection, ReadBranch and ReadWork into plain structs, and then to the installed merge. The
 * nested readers report bad data by throwing BadSection, which ReadSection catches, so a section
 * is taken whole or not at all. The merge is one slot shared by all modules of this type.
 */
#include "net/CGameServer_CBranch.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"
#include "net/SectionJson.h"
#include "services/analytics/CAnalyticsUtils.h"

namespace {

using Module = CGameServer::CBranch;
using Json = nlohmann::json;
using section_json::BadSection;
using section_json::Text;
using section_json::Long;
using section_json::Int;
using section_json::Array;
using section_json::EntryObject;
constexpr const char* kCategory = "CGameServer";

// Throws BadSection on a work without times. Presence is what counts, not the value: startTime 0
// with timeNeeded 3600 is accepted, while leaving either out refuses the section.
Module::CServerBranchWorks ReadWork(const Json& e) {
  Module::CServerBranchWorks w;
  w.schemeId = Text(e, "schemeId");
  w.unitInvId = Text(e, "unitInvId");
  w.startTime = Long(e, "startTime");
  w.timeNeeded = Long(e, "timeNeeded");
  // A work without times has no end the pages could show: the section is not to be trusted.
  if (!w.startTime || !w.timeNeeded) throw BadSection{"a work of " + w.schemeId + " has no start time or duration"};
  if (const Json* items = Array(e, "items"))
    for (const auto& i : *items) {
      const Json& item = EntryObject(i, "items");
      w.items.push_back({Text(item, "itemId"), Text(item, "type"), Int(item, "quantity")});
    }
  return w;
}

// A BadSection thrown for one work passes straight through here, so a single bad work drops all
// branches of the section.
Module::CServerBranchData ReadBranch(const Json& e) {
  Module::CServerBranchData b;
  b.id = Text(e, "id");
  b.level = Int(e, "level");
  // Unlike the times of a work, these may be missing and then become 0, so a branch without
  // level-up times is still accepted.
  b.levelUpTimeStart = Long(e, "levelUpTimeStart").value_or(0);
  b.levelUpTimeNeeded = Long(e, "levelUpTimeNeeded").value_or(0);
  if (const Json* works = Array(e, "works"))
    for (const auto& w : *works) b.works.push_back(ReadWork(EntryObject(w, "works")));
  return b;
}

Module::Merge& TheMerge() {
  // A function-local static exists from the first call on, whatever the order in which static
  // objects are initialised, so installing or resetting the merge cannot come too early.
  static Module::Merge merge;
  return merge;
}
// The registered callback empties the slot. From then on sections are still read but not merged
// until SetMerge is called again.
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CBranch.Merge", [] { TheMerge() = nullptr; }};

std::optional<Module::APIRespond> ReadCollect(const std::optional<std::string>& mess) {
  // No reply text gives no respond, which a caller can tell apart from a respond with an empty
  // item list.
  if (!mess) return std::nullopt;
  return Module::APIRespond{CGameServer::CGeneralServerItem::ReadList(*mess, "itemGets")};
}

}  // namespace

// Replaces the merge for every CBranch, not just one instance; an empty function turns merging
// off.
void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CBranch* CGameServer::Branch() {
  if (!branch_) branch_ = std::make_shared<CBranch>(this);
  return branch_.get();
}

Module::CBranch(CGameServer* gameServer) : IGameServerModule(gameServer) {
  // The client is handed a raw pointer to this module, so the destructor has to take it back. A
  // null client is allowed and simply leaves the module unregistered.
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

Module::~CBranch() {
  // The client may already be gone at this point; then there is nothing left to unregister from.
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

// None of these factories asks for a direct request, so all branch calls go through the client's
// queue.
std::shared_ptr<Module::CAPI_LevelUp> Module::API_LevelUp() { return MakeServerRequest<CAPI_LevelUp>(GameServer); }
std::shared_ptr<Module::CAPI_Send> Module::API_Send() { return MakeServerRequest<CAPI_Send>(GameServer); }
std::shared_ptr<Module::CAPI_SendMultiple> Module::API_SendMultiple() { return MakeServerRequest<CAPI_SendMultiple>(GameServer); }
std::shared_ptr<Module::CAPI_Collect> Module::API_Collect() { return MakeServerRequest<CAPI_Collect>(GameServer); }
std::shared_ptr<Module::CAPI_CollectMultiple> Module::API_CollectMultiple() {
  return MakeServerRequest<CAPI_CollectMultiple>(GameServer);
}
std::shared_ptr<Module::CAPI_Boost> Module::API_Boost() { return MakeServerRequest<CAPI_Boost>(GameServer); }

engine::IEnumerator Module::CAPI_LevelUp::Request(std::string branchId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"branchId", branchId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  // Nothing is read from the reply here: the raised level comes with the "_branch" section, and
  // the request itself only tells whether the call failed.
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_levelUp", std::move(form), false));
}

engine::IEnumerator Module::CAPI_Send::Request(std::string workSchemeId, std::string unitInvId) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  Form form{{"workSchemeId", workSchemeId}, {"unitInvId", unitInvId}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_send", std::move(form), false));
}

engine::IEnumerator Module::CAPI_SendMultiple::Request(std::vector<CSendParam> param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Two parallel lists in which equal positions belong together: {s1,u1} and {s2,u2} become
  // ["s1","s2"] and ["u1","u2"]. Both must get one entry per param, or the pairs shift.
  Json schemes = Json::array(), units = Json::array();
  for (const auto& p : param) {
    schemes.push_back(p.WorkSchemeId);
    units.push_back(p.UnitInvId);
  }
  Form form{{"workSchemeId", schemes.dump()}, {"unitInvId", units.dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_send2", std::move(form), false));
}

engine::IEnumerator Module::CAPI_Collect::Request(std::string workSchemeId, std::string unitInvId,
                                                  ECollectType collectType) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The collect type is sent by name. A value without a name goes out as NORMAL, so it collects
  // and does not cancel.
  Form form{{"workSchemeId", workSchemeId},
            {"unitInvId", unitInvId},
            {"collectType", std::string(enumnames::NameOf(collectType).value_or("NORMAL"))}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_collect", std::move(form), false));
  // After an error Respond stays empty, so callers have to check it before using the items.
  if (!isError()) Respond = ReadCollect(mess);
}

engine::IEnumerator Module::CAPI_CollectMultiple::Request(std::vector<CCollectParam> param) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Three parallel lists here, again matched by position; each param adds one entry to all of
  // them, even when its type has no name and falls back to NORMAL.
  Json schemes = Json::array(), units = Json::array(), types = Json::array();
  for (const auto& p : param) {
    schemes.push_back(p.WorkSchemeId);
    units.push_back(p.UnitInvId);
    types.push_back(std::string(enumnames::NameOf(p.CollectType).value_or("NORMAL")));
  }
  Form form{{"workSchemeId", schemes.dump()}, {"unitInvId", units.dump()}, {"collectType", types.dump()}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_collect2", std::move(form), false));
  if (!isError()) Respond = ReadCollect(mess);
}

engine::IEnumerator Module::CAPI_Boost::Request(std::string workSchemeId, std::string unitInvId,
                                                int32_t boostMagicBarCount) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // The magic bar count is sent as given; no range is checked on this side.
  Form form{{"workSchemeId", workSchemeId},
            {"unitInvId", unitInvId},
            {"boostMagicBarCount", std::to_string(boostMagicBarCount)}};
  CAnalyticsUtils::InjectLogMetadata(form, true, false);
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserBranch/API_boost", std::move(form), false));
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // With exceptions turned off, text that does not parse gives a discarded value. That is no
  // object either, so the next check covers both cases.
  Json o = Json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The _branch section is not a JSON object", kCategory);
    return false;
  }
  try {
    // Filled locally and moved to out only at the end, so out is unchanged when a reader throws
    // halfway.
    ModifiedSave ms;
    // A missing or null clear counts as false. Any other type, such as the number 1, refuses the
    // section instead of being converted.
    if (auto c = o.find("clear"); c != o.end() && !c->is_null()) {
      if (!c->is_boolean()) throw BadSection{"clear is no boolean"};
      ms.clear = c->get<bool>();
    }
    if (const Json* branches = Array(o, "branch"))
      for (const auto& b : *branches) ms.branch.push_back(ReadBranch(EntryObject(b, "branch")));
    out = std::move(ms);
    return true;
  } catch (const BadSection& bad) {
    CLog::Error("The _branch section is skipped: " + bad.what, kCategory);
    return false;
  }
}

// Takes the section by value because the coroutine outlives the call and must own its text.
engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  // The pause comes before the check because a failed read has used up frame time as well.
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;
  // Calling an empty std::function would throw, hence the test before the section is handed over.
  if (const Merge& merge = TheMerge()) co_yield merge(std::move(ms));
}
