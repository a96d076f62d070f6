// The "UserTeamFormation" module of the local game server: the player's teams, and their uploads.
// The server validates every uploaded team: its number within the player's team places and named
// once, its name by the client's own name rule, at most four places, every unit and weapon the
// player's, no unit or weapon twice in one team, start offsets on the field, and the weapons as the
// client's team views keep them (WeaponRules: classes, exclusive weapons, limits per team). A team
// that breaks a rule gets its error code and no team of the upload is stored. The support teams
// are the slots other players borrow from: each lends units of its own class (the first, Any,
// lends every class), and no unit stands in two slots.
#include <chrono>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "data/CB_Database_Unit.h"
#include "engine/app/Resources.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"
#include "server/game/WeaponRules.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Team = TeamStore::Team;

// How far from its start cell a unit may be placed.
constexpr int32_t kMaxOffset = 10;

int64_t NowS() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void EnsureStarting(GameDatabase::Transaction& t, int64_t playerId) {
  UnitStore::EnsureStarting(t, playerId, NowS());
  TeamStore::EnsureStarting(t, playerId);
}

// The teams of the "team" field as sent; an error code when the form itself is broken.
std::string ReadTeams(const Request& request, int32_t count, std::vector<Team>& out) {
  auto list = nlohmann::json::parse(request.Text("team"), nullptr, false);
  if (!list.is_array() || list.empty()) return "ERROR_BAD_FIELD";
  std::set<int64_t> numbers;
  for (const auto& e : list) {
    if (!e.is_object()) return "ERROR_BAD_FIELD";
    auto index = e.find("teamIndex");
    auto name = e.find("teamName");
    auto units = e.find("units");
    if (index == e.end() || !index->is_number_integer() || name == e.end() || !name->is_string() || units == e.end() ||
        !units->is_array())
      return "ERROR_BAD_FIELD";
    const int64_t number = index->get<int64_t>();
    if (number < 0 || number >= count || !numbers.insert(number).second) return "ERROR_BAD_FIELD";
    Team team{static_cast<int32_t>(number), name->get<std::string>(), {}};
    if (!team.teamName.empty() && !CPlayerInfo::CAccountInfo::NameValid(team.teamName)) return "ERROR_TEXT_NOT_ALLOWED";
    if (units->size() > static_cast<size_t>(TeamStore::kPlaces)) return "ERROR_BAD_FIELD";
    for (const auto& u : *units) {
      if (!u.is_object()) return "ERROR_BAD_FIELD";
      TeamStore::Place place;
      auto id = u.find("unitInvId");
      auto weapons = u.find("weaponInvIds");
      auto x = u.find("posOffsetX");
      auto y = u.find("posOffsetY");
      if (id == u.end() || !id->is_string() || weapons == u.end() || !weapons->is_array() || x == u.end() ||
          !x->is_number_integer() || y == u.end() || !y->is_number_integer())
        return "ERROR_BAD_FIELD";
      place.unitInvId = id->get<std::string>();
      for (const auto& w : *weapons) {
        if (!w.is_string()) return "ERROR_BAD_FIELD";
        place.weaponInvIds.push_back(w.get<std::string>());
      }
      const int64_t px = x->get<int64_t>(), py = y->get<int64_t>();
      if (std::llabs(px) > kMaxOffset || std::llabs(py) > kMaxOffset) return "ERROR_BAD_FIELD";
      place.posOffsetX = static_cast<int32_t>(px);
      place.posOffsetY = static_cast<int32_t>(py);
      team.units.push_back(std::move(place));
    }
    out.push_back(std::move(team));
  }
  return "";
}

// The rules of one team against what the player holds; "" when it keeps them.
std::string Check(GameDatabase::Transaction& t, int64_t playerId, const Team& team) {
  std::set<std::string> units, weapons;
  std::vector<WeaponRules::Place> places;
  for (const auto& place : team.units) {
    if (place.unitInvId.empty()) {
      if (!place.weaponInvIds.empty()) return "ERROR_BAD_FIELD";  // an empty place carries nothing
      continue;
    }
    auto unit = UnitStore::FindUnit(t, playerId, place.unitInvId);
    if (!unit) return "ERROR_UNIT_NOT_FOUND";
    if (!units.insert(place.unitInvId).second) return "ERROR_TEAM_UNIT_DUPLICATED";
    WeaponRules::Place checked{unit->unitId, {}};
    for (const auto& w : place.weaponInvIds) {
      auto weapon = UnitStore::FindWeapon(t, playerId, w);
      if (!weapon) return "ERROR_WEAPON_NOT_FOUND";
      if (!weapons.insert(w).second) return "ERROR_TEAM_WEAPON_DUPLICATED";
      checked.weaponActionIds.push_back(weapon->actionId);
    }
    places.push_back(std::move(checked));
  }
  return WeaponRules::Get()->Check(places);
}

// The classes of the support slots, in slot order: the first lends any unit.
constexpr const char* kSupportSlotClass[TeamStore::kSupportTeams] = {"", "Sword", "Bow", "Wand", "Book"};

// A unit of the unit table that holds the class.
bool SupportUnitOfClass(const std::string& unitId, const std::string& className) {
  auto data = engine::Resources::LoadData(CB_Database_Unit::kAssetId, CB_Database_Unit::kMaxResourceSize);
  std::shared_ptr<CB_Database_Unit> table = data ? CB_Database_Unit::FromDataAsset(*data) : nullptr;
  if (table) table->Load();
  if (!table || table->LoadFailed()) return false;
  auto row = table->Item(unitId);
  return row && row->ContainClass(className);
}

// The support slots after the upload: each slot's units of its class, and no unit in two slots.
std::string CheckSupportSlots(GameDatabase::Transaction& t, int64_t playerId, const std::vector<Team>& uploaded) {
  std::vector<Team> slots = TeamStore::Teams(t, playerId, true);
  for (const auto& team : uploaded) {
    bool replaced = false;
    for (auto& slot : slots)
      if (slot.teamIndex == team.teamIndex) {
        slot = team;
        replaced = true;
      }
    if (!replaced) slots.push_back(team);
  }
  std::set<std::string> lent;
  for (const auto& slot : slots) {
    if (slot.teamIndex < 0 || slot.teamIndex >= TeamStore::kSupportTeams) return "ERROR_BAD_FIELD";
    const std::string className = kSupportSlotClass[slot.teamIndex];
    for (const auto& place : slot.units) {
      if (place.unitInvId.empty()) continue;
      if (!lent.insert(place.unitInvId).second) return "ERROR_TEAM_UNIT_DUPLICATED";
      if (className.empty()) continue;
      auto unit = UnitStore::FindUnit(t, playerId, place.unitInvId);
      if (!unit) return "ERROR_UNIT_NOT_FOUND";
      if (!SupportUnitOfClass(unit->unitId, className)) return "ERROR_UNIT_CLASS_NOT_ALLOWED";
    }
  }
  return "";
}

Reply Update(const Request& request, bool support) {
  std::vector<Team> teams;
  if (std::string err = ReadTeams(request, support ? TeamStore::kSupportTeams : TeamStore::kBattleTeams, teams);
      !err.empty())
    return Reply::Error(err);
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    EnsureStarting(t, pid);
    for (const auto& team : teams)
      if (std::string err = Check(t, pid, team); !err.empty()) {
        reply = Reply::Error(err);
        return;
      }
    if (support)
      if (std::string err = CheckSupportSlots(t, pid, teams); !err.empty()) {
        reply = Reply::Error(err);
        return;
      }
    for (const auto& team : teams) TeamStore::Store(t, pid, support, team);
    reply = Reply::Ok(R"({"mess":{},"_teamFormation":)" +
                      (support ? TeamStore::Section({}, teams, false) : TeamStore::Section(teams, {}, false)) + "}");
  });
  return reply;
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    EnsureStarting(t, pid);
    json = R"({"mess":{},"_teamFormation":)" +
           TeamStore::Section(TeamStore::Teams(t, pid, false), TeamStore::Teams(t, pid, true), true) + "}";
  });
  return Reply::Ok(json);
}

Reply UpdateBattle(const Request& request) { return Update(request, false); }
Reply UpdateSupport(const Request& request) { return Update(request, true); }

}  // namespace

SERVER_GAME_HANDLER("UserTeamFormation/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserTeamFormation/API_update", UpdateBattle);
SERVER_GAME_HANDLER("UserTeamFormation/API_updateSup", UpdateSupport);

}  // namespace server
