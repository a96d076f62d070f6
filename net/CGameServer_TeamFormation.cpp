/*
 * Sends the team requests and turns the reply's team section into typed data for the player's
 * state. Outgoing teams go from save records through Team into a JSON text that travels as one
 * form field. Incoming sections arrive at OnSaveModified, are parsed by ReadSection, and after a
 * pause are passed to the merge function held in this file. That function is shared by the whole
 * process, so it has to be installed with SetMerge before a section arrives, or the section is
 * dropped.
 */
#include "net/CGameServer_TeamFormation.h"

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServerRequest.h"

namespace {

using Module = CGameServer::CTeamFormation;
constexpr const char* kCategory = "CGameServer";

// The fallback covers a missing key as well as a value that is not an integer: a JSON 2.0 counts
// as floating point here and also gives the fallback.
int32_t Int(const nlohmann::json& o, const char* key, int32_t fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : fallback;
}
std::string Text(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries that are not objects are skipped, while an object with missing members is kept with
// defaults, so {} still yields a team with index 0, no name and no units.
std::vector<Module::Team> ReadTeams(const nlohmann::json& o, const char* key) {
  std::vector<Module::Team> out;
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return out;
  for (const auto& t : *it) {
    if (!t.is_object()) continue;
    Module::Team team;
    team.teamIndex = Int(t, "teamIndex", 0);
    team.teamName = Text(t, "teamName");
    if (auto u = t.find("units"); u != t.end() && u->is_array())
      for (const auto& e : *u) {
        if (!e.is_object()) continue;
        Module::TeamUnit unit;
        unit.unitInvId = Text(e, "unitInvId");
        if (auto w = e.find("weaponInvIds"); w != e.end() && w->is_array())
          for (const auto& id : *w)
            if (id.is_string()) unit.weaponInvIds.push_back(id.get<std::string>());
        unit.posOffsetX = Int(e, "posOffsetX", 0);
        unit.posOffsetY = Int(e, "posOffsetY", 0);
        team.units.push_back(std::move(unit));
      }
    out.push_back(std::move(team));
  }
  return out;
}

// A function-local static is built on first use, so code running during static initialisation can
// reach it whatever the order of the source files.
Module::Merge& TheMerge() {
  static Module::Merge merge;
  return merge;
}
const engine::ResetRegistry::Registration kResetMerge{"CGameServer.CTeamFormation.Merge", [] { TheMerge() = nullptr; }};

}  // namespace

Module::Team Module::Team::FromSaveData(const TeamFormationInfo& saved) {
  Team team;
  team.teamIndex = saved.TeamIndex;
  team.teamName = saved.TeamName;
  for (const auto& u : saved.Units) team.units.push_back(TeamUnit{u.UnitInvId, u.WeaponInvIds, u.PosOffsetX, u.PosOffsetY});
  return team;
}

// The old units are cleared first, so the record ends up with exactly this team's units and
// repeated calls do not pile them up.
void Module::Team::SetSaveData(TeamFormationInfo& saved) const {
  saved.TeamIndex = teamIndex;
  saved.TeamName = teamName;
  saved.Units.clear();
  for (const auto& u : units) saved.Units.push_back({u.unitInvId, u.weaponInvIds, u.posOffsetX, u.posOffsetY});
}

void Module::SetMerge(Merge merge) { TheMerge() = std::move(merge); }

CGameServer::CTeamFormation::CTeamFormation(CGameServer* gameServer) : IGameServerModule(gameServer) {
  if (gameServer) gameServer->RegisterSaveDataModule(this);
}

// The handle is asked again here instead of relying on the constructor's pointer, because the
// server may already be gone when the module is destroyed.
CGameServer::CTeamFormation::~CTeamFormation() {
  if (CGameServer* gs = GameServer.Get()) gs->UnregisterSaveDataModule(this);
}

std::shared_ptr<Module::CAPI_Fetch> Module::API_Fetch() { return MakeServerRequest<CAPI_Fetch>(GameServer); }
std::shared_ptr<Module::CAPI_Update> Module::API_Update() { return MakeServerRequest<CAPI_Update>(GameServer); }
std::shared_ptr<Module::CAPI_UpdateSup> Module::API_UpdateSup() { return MakeServerRequest<CAPI_UpdateSup>(GameServer); }

// The ordered JSON type keeps members in insertion order, where the plain type would sort them by
// key and put "teamName" after "teamIndex" but "posOffsetX" before "unitInvId". No teams gives
// "[]".
std::string Module::TeamField(const std::vector<TeamFormationInfo>& teams) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& saved : teams) {
    const Team team = Team::FromSaveData(saved);
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const auto& u : team.units)
      units.push_back({{"unitInvId", u.unitInvId}, {"weaponInvIds", u.weaponInvIds}, {"posOffsetX", u.posOffsetX},
                       {"posOffsetY", u.posOffsetY}});
    list.push_back({{"teamIndex", team.teamIndex}, {"teamName", team.teamName}, {"units", std::move(units)}});
  }
  return list.dump();
}

engine::IEnumerator Module::CAPI_Fetch::Request() {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  // Taking a shared pointer to itself requires that the request is already owned by one, which is
  // why requests are obtained through the API_ methods.
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  co_yield server->StartCoroutine(server->Post(self, "UserTeamFormation/API_fetch", {}, false));
}

engine::IEnumerator Module::CAPI_Update::Request(std::vector<TeamFormationInfo> teams) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["team"] = TeamField(teams);
  co_yield server->StartCoroutine(server->Post(self, "UserTeamFormation/API_update", std::move(form), false));
}

engine::IEnumerator Module::CAPI_UpdateSup::Request(std::vector<TeamFormationInfo> teams) {
  CGameServer* server = GameServer.Get();
  if (!server) co_return;
  auto self = std::static_pointer_cast<ServerRespond>(shared_from_this());
  Form form;
  form["team"] = TeamField(teams);
  co_yield server->StartCoroutine(server->Post(self, "UserTeamFormation/API_updateSup", std::move(form), false));
}

bool Module::ReadSection(const std::string& json, ModifiedSave& out) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an object,
  // so it takes the same error path as a valid array or number.
  nlohmann::json o = nlohmann::json::parse(json, nullptr, false);
  if (!o.is_object()) {
    CLog::Error("The _teamFormation section is not a JSON object", kCategory);
    return false;
  }
  // -1 tells the merge that the section carried no slot count, which a real 0 could not.
  out.additionalTeamSlot = Int(o, "additionalTeamSlot", -1);
  out.teamFormations = ReadTeams(o, "teamFormations");
  out.supportTeams = ReadTeams(o, "supportTeams");
  if (auto it = o.find("clear"); it != o.end() && it->is_boolean()) out.clear = it->get<bool>();
  return true;
}

// The section is taken by value so that the coroutine owns its text. Parsing comes before the
// pause and merging after it; an unreadable section still takes the pause, then ends without
// touching the player's state.
engine::IEnumerator Module::OnSaveModified(std::string section) {
  ModifiedSave ms;
  const bool read = ReadSection(section, ms);
  co_yield SectionMergeBudget().Pause();
  if (!read) co_return;
  if (const Merge& merge = TheMerge()) co_yield merge(*this, std::move(ms));
}
