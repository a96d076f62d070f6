/*
 * Keeps each player's units and weapons as database rows and turns them into the JSON text of
 * reply sections. The database methods work inside the transaction the caller passes in and none
 * commits, so a change here stands or falls with the caller's other writes. A unit is loaded
 * whole, changed by the caller and stored whole again; it refers to its weapons by inventory id
 * and to its accessories by item id. The starting kit must be ensured before a new player's rows
 * are read, or the lists come back empty.
 */
#include "server/game/UnitStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

// Inventory ids are unique per player only, so two players can both own a "u1"; the pair in each
// primary key is also what makes INSERT OR REPLACE overwrite a row. The tables are created only if
// absent, so a column added here does not reach a database that already has the table. A row in
// user_starting_kits marks the kit as granted, independent of what the player still holds.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_units (
  player_id INTEGER NOT NULL REFERENCES players(id), inv_id TEXT NOT NULL, unit_id TEXT NOT NULL,
  total_exp INTEGER NOT NULL, skill INTEGER NOT NULL, passive1 INTEGER NOT NULL, passive2 INTEGER NOT NULL,
  defense INTEGER NOT NULL, break_level INTEGER NOT NULL, extra_star INTEGER NOT NULL, favorability INTEGER NOT NULL,
  stamina INTEGER NOT NULL, stamina_set_s INTEGER NOT NULL, explore INTEGER NOT NULL, explore_stamina INTEGER NOT NULL,
  explore_end_s INTEGER NOT NULL, weapons TEXT NOT NULL, accessories TEXT NOT NULL,
  PRIMARY KEY (player_id, inv_id));
CREATE TABLE IF NOT EXISTS user_weapons (
  player_id INTEGER NOT NULL REFERENCES players(id), inv_id TEXT NOT NULL, action_id TEXT NOT NULL,
  quality INTEGER NOT NULL, PRIMARY KEY (player_id, inv_id));
CREATE TABLE IF NOT EXISTS user_starting_kits (player_id INTEGER PRIMARY KEY REFERENCES players(id));
)");

// What a new player of the sample game raises: three units, each with its default weapon; the
// first wears a cape and a ring, the second a feather (the accessory items come with them, and a
// spare cape and a halo besides).
struct Starting {
  // One row of the starting kit. The weapon is named by its action and gets an inventory id when
  // granted, while the accessory ids go into the unit unchanged.
  const char* unitId;
  const char* weaponActionId;
  std::vector<std::string> accessoryIds;
};
// The order decides the inventory ids: Aria becomes u1 with weapon 1, Bram u2 with 2, Cael u3 with
// 3. Reordering the rows changes which unit an id means, and the tests address u1 and u2 directly.
const Starting kStartingUnits[] = {{"_Unit_Aria", "_Action_Slash", {"_Item_Acc_Cape", "_Item_Ring_Ruby"}},
                                   {"_Unit_Bram", "_Action_Bash", {"_Item_Acc_Feather"}},
                                   {"_Unit_Cael", "_Action_Shot", {}}};
// Weapons no unit carries yet.
constexpr const char* kSpareWeapons[] = {"_Action_Slash", "_Action_Shot"};
// The tests count on this number: using 12 must leave 8, and asking for 21 must be refused.
constexpr int32_t kStartingExpPotions = 20;
// The raising tests use some of these up exactly: u1's first extra star takes all 5 shards, and
// its break from level 3 takes the single stone.
const std::pair<const char*, int32_t> kStartingMaterials[] = {
    {"_Item_ExpElixir", 5},      {"_Item_Manual_Sword", 1}, {"_Item_Manual_Shield", 1}, {"_Item_Manual_Bow", 1},
    {"_Item_StarShard", 5},      {"_Item_Break", 1}};
// Accessory copies beyond those the starting units wear: a second cape, free to put on another
// unit, a head piece only Cael may wear and a frame of the unit's thumbnails.
const std::pair<const char*, int32_t> kStartingAccessories[] = {
    {"_Item_Acc_Cape", 1}, {"_Item_Acc_Halo", 1}, {"_Item_Frame_Gold", 1}};
// How many copies to add to a worn accessory: 1 for the cape, 0 for the ring and the feather,
// which are not in the spare list.
int32_t SpareCopies(const std::string& id) {
  for (const auto& [spare, quantity] : kStartingAccessories)
    if (id == spare) return quantity;
  return 0;
}

// One column order shared by three places: ReadUnit reads these 17 columns as 0 to 16, and
// StoreUnit binds them as 2 to 18 after the player id. A column added or moved here must be
// changed in both, along with the count of placeholders.
const char* kUnitColumns =
    "inv_id, unit_id, total_exp, skill, passive1, passive2, defense, break_level, extra_star, favorability, stamina, "
    "stamina_set_s, explore, explore_stamina, explore_end_s, weapons, accessories";

// Parses without exceptions: text that is not valid JSON, or not an array, gives an empty list,
// and elements that are not strings are skipped. So ["a", 3] yields just "a".
std::vector<std::string> List(const std::string& text) {
  std::vector<std::string> out;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_array())
    for (const auto& e : j)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// Expects a statement already stepped onto a row that was selected with kUnitColumns, since the
// fields are taken by position.
UnitStore::Unit ReadUnit(GameDatabase::Statement& q) {
  UnitStore::Unit u;
  u.invId = q.Text(0);
  u.unitId = q.Text(1);
  u.totalExp = static_cast<int32_t>(q.Int(2));
  u.skillLevel = static_cast<int32_t>(q.Int(3));
  u.passive1Level = static_cast<int32_t>(q.Int(4));
  u.passive2Level = static_cast<int32_t>(q.Int(5));
  u.defenseLevel = static_cast<int32_t>(q.Int(6));
  u.breakLevel = static_cast<int32_t>(q.Int(7));
  u.extraStarLevel = static_cast<int32_t>(q.Int(8));
  u.favorability = static_cast<int32_t>(q.Int(9));
  u.stamina = static_cast<int32_t>(q.Int(10));
  u.staminaSetS = q.Int(11);
  u.explore = static_cast<int32_t>(q.Int(12));
  u.exploreStamina = static_cast<int32_t>(q.Int(13));
  u.exploreTimeEnd = q.Int(14);
  u.weaponInvIds = List(q.Text(15));
  u.accessoryIds = List(q.Text(16));
  return u;
}

// Overwrites the weapon if the player already holds that inventory id, so the caller must pick an
// unused id for a new one.
void PutWeapon(GameDatabase::Transaction& t, int64_t playerId, const UnitStore::Weapon& w) {
  t.Prepare("INSERT OR REPLACE INTO user_weapons (player_id, inv_id, action_id, quality) VALUES (?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, w.invId)
      .Bind(3, w.actionId)
      .Bind(4, int64_t{w.quality})
      .Run();
}

}  // namespace

// Grants the kit once per player and can be called again freely: the marker row ends later calls
// at once, even if the player has since lost what the kit gave.
void UnitStore::EnsureStarting(GameDatabase::Transaction& t, int64_t playerId, int64_t nowS) {
  auto q = t.Prepare("SELECT 1 FROM user_starting_kits WHERE player_id = ?");
  q.Bind(1, playerId);
  if (q.Step()) return;
  // Written in the same transaction as the kit, so a rollback removes both and the next call
  // grants it afresh.
  t.Prepare("INSERT INTO user_starting_kits (player_id) VALUES (?)").Bind(1, playerId).Run();
  int n = 0;
  for (const auto& s : kStartingUnits) {
    // One counter numbers both the unit and its weapon, which is why u2 carries weapon 2.
    ++n;
    Weapon w{std::to_string(n), s.weaponActionId, 1};
    PutWeapon(t, playerId, w);
    Unit u;
    u.invId = "u" + std::to_string(n);
    u.unitId = s.unitId;
    // Starts the stamina clock at the grant, the moment StaminaNow counts from for a unit that is
    // not exploring.
    u.staminaSetS = nowS;
    u.weaponInvIds = {w.invId};
    u.accessoryIds = s.accessoryIds;
    StoreUnit(t, playerId, u);
    for (const auto& accessory : s.accessoryIds)
      PlayerStore::Put(t, playerId, PlayerStore::Item{"", accessory, "item", 0, 1 + SpareCopies(accessory), std::nullopt});
  }
  // The counter runs on from the three carried weapons, so the spares become 4 and 5, at quality 2
  // instead of 1.
  for (const char* actionId : kSpareWeapons) PutWeapon(t, playerId, Weapon{std::to_string(++n), actionId, 2});
  PlayerStore::Put(t, playerId, PlayerStore::Item{"", "_Item_ExpPotion", "item", 0, kStartingExpPotions, std::nullopt});
  // One upgrade's materials of each kind: a skill upgrade of each starting unit's class, a star
  // and a break.
  for (const auto& [id, quantity] : kStartingMaterials)
    PlayerStore::Put(t, playerId, PlayerStore::Item{"", id, "item", 0, quantity, std::nullopt});
  // Adds only the accessories no unit brought along. The cape is already stored as 1 worn + 1
  // spare = 2 and is skipped; the halo and the frame are added here.
  for (const auto& [id, quantity] : kStartingAccessories)
    if (!PlayerStore::FindItem(t, playerId, id, "item"))
      PlayerStore::Put(t, playerId, PlayerStore::Item{"", id, "item", 0, quantity, std::nullopt});
}

// Rows come in the order of their last write: StoreUnit's REPLACE deletes the old row and inserts
// a new one, so a unit stored again moves to the end.
std::vector<UnitStore::Unit> UnitStore::Units(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Unit> out;
  auto q = t.Prepare(std::string("SELECT ") + kUnitColumns + " FROM user_units WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) out.push_back(ReadUnit(q));
  return out;
}

// The player id is part of the lookup, so another player's unit is simply not found. The id is
// bound as a value, so SQL text inside it is compared literally and matches nothing.
std::optional<UnitStore::Unit> UnitStore::FindUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId) {
  auto q = t.Prepare(std::string("SELECT ") + kUnitColumns + " FROM user_units WHERE player_id = ? AND inv_id = ?");
  q.Bind(1, playerId).Bind(2, invId);
  if (!q.Step()) return std::nullopt;
  return ReadUnit(q);
}

// Writes every column from u, so to change one field start from a unit read in this transaction; a
// partly filled one would overwrite the rest.
void UnitStore::StoreUnit(GameDatabase::Transaction& t, int64_t playerId, const Unit& u) {
  t.Prepare(std::string("INSERT OR REPLACE INTO user_units (player_id, ") + kUnitColumns +
            ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, u.invId)
      .Bind(3, u.unitId)
      .Bind(4, int64_t{u.totalExp})
      .Bind(5, int64_t{u.skillLevel})
      .Bind(6, int64_t{u.passive1Level})
      .Bind(7, int64_t{u.passive2Level})
      .Bind(8, int64_t{u.defenseLevel})
      .Bind(9, int64_t{u.breakLevel})
      .Bind(10, int64_t{u.extraStarLevel})
      .Bind(11, int64_t{u.favorability})
      .Bind(12, int64_t{u.stamina})
      .Bind(13, u.staminaSetS)
      .Bind(14, int64_t{u.explore})
      .Bind(15, int64_t{u.exploreStamina})
      .Bind(16, u.exploreTimeEnd)
      .Bind(17, nlohmann::json(u.weaponInvIds).dump())
      .Bind(18, nlohmann::json(u.accessoryIds).dump())
      .Run();
}

// Computes stamina from the stored value and a start time without writing anything. Idle with 10
// stored at second 1000, the unit has 10 + 10 / 3 = 13 at second 1010, if the maximum allows it.
int32_t UnitStore::StaminaNow(const Unit& u, int64_t nowS) {
  // Nothing is regained while the exploration still runs.
  if (u.explore == 1 && nowS < u.exploreTimeEnd) return u.stamina;
  // A value already above the maximum is kept; without this return the clamp below would cut it
  // down.
  if (u.stamina >= kMaxStamina) return u.stamina;
  // After an exploration, regaining starts at its end, so the time spent away does not count.
  const int64_t start = u.explore == 1 ? u.exploreTimeEnd : u.staminaSetS;
  // One point per three full seconds; a clock that lies before the start counts as zero rather
  // than taking stamina away.
  const int64_t regained = std::max<int64_t>(nowS - start, 0) / 3;
  // Clamped while still 64 bits wide, so a very long absence cannot overflow the narrowing cast.
  return static_cast<int32_t>(std::clamp<int64_t>(u.stamina + regained, 0, kMaxStamina));
}

std::vector<UnitStore::Weapon> UnitStore::Weapons(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Weapon> out;
  auto q = t.Prepare("SELECT inv_id, action_id, quality FROM user_weapons WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) out.push_back(Weapon{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2))});
  return out;
}

std::optional<UnitStore::Weapon> UnitStore::FindWeapon(GameDatabase::Transaction& t, int64_t playerId,
                                                       const std::string& invId) {
  auto q = t.Prepare("SELECT inv_id, action_id, quality FROM user_weapons WHERE player_id = ? AND inv_id = ?");
  q.Bind(1, playerId).Bind(2, invId);
  if (!q.Step()) return std::nullopt;
  return Weapon{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2))};
}

// Deletes only the weapon's row. A unit listing this id in weaponInvIds keeps it until the caller
// stores that unit without it. An id the player does not hold deletes nothing.
void UnitStore::RemoveWeapon(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId) {
  t.Prepare("DELETE FROM user_weapons WHERE player_id = ? AND inv_id = ?").Bind(1, playerId).Bind(2, invId).Run();
}

UnitStore::Weapon UnitStore::AddWeapon(GameDatabase::Transaction& t, int64_t playerId, const std::string& actionId,
                                      int32_t quality) {
  // Inventory ids are decimal numbers; the next one follows the largest held.
  auto q = t.Prepare("SELECT COALESCE(MAX(CAST(inv_id AS INTEGER)), 0) FROM user_weapons WHERE player_id = ?");
  // The cast makes the maximum numeric, since as text "9" would rank above "10". With no weapons
  // the result is 0 and the first id is "1".
  q.Bind(1, playerId);
  const int64_t last = q.Step() ? q.Int(0) : 0;
  Weapon w{std::to_string(last + 1), actionId, quality};
  PutWeapon(t, playerId, w);
  return w;
}

// Skips the leading "u" before taking the numeric maximum: a player holding u1 to u3 gets u4, one
// without units gets u1. The new unit starts with no weapon or accessory assigned here.
UnitStore::Unit UnitStore::AddUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& unitId, int64_t nowS) {
  auto q = t.Prepare("SELECT COALESCE(MAX(CAST(SUBSTR(inv_id, 2) AS INTEGER)), 0) FROM user_units WHERE player_id = ?");
  q.Bind(1, playerId);
  const int64_t last = q.Step() ? q.Int(0) : 0;
  Unit u;
  u.invId = "u" + std::to_string(last + 1);
  u.unitId = unitId;
  u.staminaSetS = nowS;
  StoreUnit(t, playerId, u);
  return u;
}

// Sends stamina as stored, together with the times it counts from, not the value StaminaNow would
// give.
std::string UnitStore::UnitSection(const std::vector<Unit>& units, bool clear) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& u : units)
    list.push_back({{"invId", u.invId},
                    {"unitId", u.unitId},
                    {"totalExp", u.totalExp},
                    {"skillLevel", u.skillLevel},
                    {"passive1Level", u.passive1Level},
                    {"passive2Level", u.passive2Level},
                    {"defenseLevel", u.defenseLevel},
                    {"breakLevel", u.breakLevel},
                    {"extraStarLevel", u.extraStarLevel},
                    {"favorability", u.favorability},
                    {"stamina", u.stamina},
                    {"staminaSetTime", u.staminaSetS},
                    {"explore", u.explore},
                    {"exploreStamina", u.exploreStamina},
                    {"exploreTimeEnd", u.exploreTimeEnd},
                    {"weaponInvIds", u.weaponInvIds},
                    {"accessoryIds", u.accessoryIds}});
  nlohmann::json section = {{"units", std::move(list)}};
  // The key is present only when true; otherwise it is left out, not sent as false.
  if (clear) section["clear"] = true;
  return section.dump();
}

// The weapons key is present even when the list is empty, while weaponsRemove appears only if
// something was removed.
std::string UnitStore::WeaponSection(const std::vector<Weapon>& weapons, const std::vector<std::string>& removed,
                                     bool clear) {
  nlohmann::json list = nlohmann::json::array(), gone = nlohmann::json::array();
  for (const auto& w : weapons) list.push_back({{"invId", w.invId}, {"actionId", w.actionId}, {"quality", w.quality}});
  for (const auto& id : removed) gone.push_back({{"invId", id}});
  nlohmann::json section = {{"weapons", std::move(list)}};
  if (!removed.empty()) section["weaponsRemove"] = std::move(gone);
  if (clear) section["clear"] = true;
  return section.dump();
}

}  // namespace server
