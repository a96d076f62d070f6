/*
 * Keeps each player's battle and support teams as rows of user_teams, one row per player, kind and
 * team index, with the places of a team folded into a JSON text column. EnsureStarting fills in
 * the first teams once, and its row in user_team_kits is what stops a second fill. Teams reads the
 * rows back into a list of fixed length, Store overwrites one row, and Section turns such lists
 * into reply text. Saved rows and replies share PlacesJson, so changing one of its keys changes
 * both formats.
 */
#include "server/game/TeamStore.h"

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_teams (
  player_id INTEGER NOT NULL REFERENCES players(id), support INTEGER NOT NULL, team_index INTEGER NOT NULL,
  name TEXT NOT NULL, units TEXT NOT NULL, PRIMARY KEY (player_id, support, team_index));
CREATE TABLE IF NOT EXISTS user_team_kits (player_id INTEGER PRIMARY KEY REFERENCES players(id));
)");

nlohmann::json PlacesJson(const std::vector<TeamStore::Place>& places) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& p : places)
    list.push_back({{"unitInvId", p.unitInvId},
                    {"weaponInvIds", p.weaponInvIds},
                    {"posOffsetX", p.posOffsetX},
                    {"posOffsetY", p.posOffsetY}});
  return list;
}

// Text that is not valid JSON, or not an array, gives an empty list, as the parse is told not to
// throw. A key absent from an entry takes its default.
std::vector<TeamStore::Place> ReadPlaces(const std::string& text) {
  std::vector<TeamStore::Place> out;
  auto list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& e : list) {
    TeamStore::Place p;
    p.unitInvId = e.value("unitInvId", "");
    p.weaponInvIds = e.value("weaponInvIds", std::vector<std::string>{});
    p.posOffsetX = e.value("posOffsetX", 0);
    p.posOffsetY = e.value("posOffsetY", 0);
    out.push_back(std::move(p));
  }
  return out;
}

nlohmann::json TeamsJson(const std::vector<TeamStore::Team>& teams) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& t : teams)
    list.push_back({{"teamIndex", t.teamIndex}, {"teamName", t.teamName}, {"units", PlacesJson(t.units)}});
  return list;
}

}  // namespace

// Call this once the player's units exist in the transaction: the marker row is written even when
// Units returns nothing, so later calls return at once and the first battle team stays empty.
void TeamStore::EnsureStarting(GameDatabase::Transaction& t, int64_t playerId) {
  auto q = t.Prepare("SELECT 1 FROM user_team_kits WHERE player_id = ?");
  q.Bind(1, playerId);
  if (q.Step()) return;
  t.Prepare("INSERT INTO user_team_kits (player_id) VALUES (?)").Bind(1, playerId).Run();
  const auto units = UnitStore::Units(t, playerId);
  Team first{0, "", {}};
  // Units past kPlaces are left out: of six units, the first four form the team.
  for (const auto& u : units)
    if (first.units.size() < static_cast<size_t>(kPlaces)) first.units.push_back(Place{u.invId, u.weaponInvIds, 0, 0});
  Store(t, playerId, false, first);
  if (!units.empty()) Store(t, playerId, true, Team{0, "", {Place{units.front().invId, {}, 0, 0}}});
}

std::vector<TeamStore::Team> TeamStore::Teams(GameDatabase::Transaction& t, int64_t playerId, bool support) {
  // Every team place the player has, the unused ones empty.
  std::vector<Team> out;
  const int32_t count = support ? kSupportTeams : kBattleTeams;
  for (int32_t i = 0; i < count; ++i) out.push_back(Team{i, "", {}});
  auto q = t.Prepare("SELECT team_index, name, units FROM user_teams WHERE player_id = ? AND support = ?");
  q.Bind(1, playerId).Bind(2, int64_t{support ? 1 : 0});
  while (q.Step()) {
    const auto index = q.Int(0);
    // The index addresses out below, so a row outside the range is skipped: with three battle
    // teams, a battle row of index 3 is ignored.
    if (index < 0 || index >= count) continue;
    out[static_cast<size_t>(index)] = Team{static_cast<int32_t>(index), q.Text(1), ReadPlaces(q.Text(2))};
  }
  return out;
}

void TeamStore::Store(GameDatabase::Transaction& t, int64_t playerId, bool support, const Team& team) {
  t.Prepare("INSERT OR REPLACE INTO user_teams (player_id, support, team_index, name, units) VALUES (?, ?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, int64_t{support ? 1 : 0})
      .Bind(3, int64_t{team.teamIndex})
      .Bind(4, team.teamName)
      .Bind(5, PlacesJson(team.units).dump())
      .Run();
}

std::string TeamStore::Section(const std::vector<Team>& teams, const std::vector<Team>& supportTeams, bool clear) {
  nlohmann::json section = {{"teamFormations", TeamsJson(teams)}, {"supportTeams", TeamsJson(supportTeams)}};
  if (clear) {
    section["clear"] = true;
    // Gives 0 while kBattleTeams is 3; raising it to 5 would send 2.
    section["additionalTeamSlot"] = kBattleTeams - 3;
  }
  return section.dump();
}

}  // namespace server
