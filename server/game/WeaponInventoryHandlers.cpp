// The "UserWeaponInventory" module of the local game server: the player's weapons, and their
// disintegration. Every weapon named must be the player's, named once, and disintegrable; a
// request that breaks a rule gets its error code and removes nothing.
#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "net/PVP.h"
#include "server/game/PlayerStore.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"
#include "server/game/WeaponRules.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;

// Copies one disintegration may name.
constexpr size_t kMaxDisintegrate = 2000;

int64_t NowS() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    UnitStore::EnsureStarting(t, request.PlayerId(), NowS());
    json = R"({"mess":{},"_weapon":)" + UnitStore::WeaponSection(UnitStore::Weapons(t, request.PlayerId()), {}, true) + "}";
  });
  return Reply::Ok(json);
}

// Takes the disintegrated ids out of every unit deck, team place and the PvP defence, so no
// deck is left naming a weapon that is gone; answers the units and teams it changed.
struct Unequipped {
  std::vector<UnitStore::Unit> units;
  std::vector<TeamStore::Team> teams, supportTeams;
};
Unequipped Unequip(GameDatabase::Transaction& t, int64_t pid, const std::set<std::string>& gone) {
  Unequipped out;
  auto strip = [&](std::vector<std::string>& ids) {
    const size_t before = ids.size();
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const std::string& id) { return gone.count(id) > 0; }), ids.end());
    return ids.size() != before;
  };
  for (auto& unit : UnitStore::Units(t, pid))
    if (strip(unit.weaponInvIds)) {
      UnitStore::StoreUnit(t, pid, unit);
      out.units.push_back(unit);
    }
  TeamStore::EnsureStarting(t, pid);
  for (const bool support : {false, true})
    for (auto& team : TeamStore::Teams(t, pid, support)) {
      bool changed = false;
      for (auto& place : team.units) changed = strip(place.weaponInvIds) || changed;
      if (!changed) continue;
      TeamStore::Store(t, pid, support, team);
      (support ? out.supportTeams : out.teams).push_back(team);
    }
  auto q = t.Prepare("SELECT house FROM pvp_defense WHERE player_id = ?1");
  q.Bind(1, pid);
  if (q.Step()) {
    const std::string text = q.Text(0);
    if (auto house = PVP::ReadReply<PVP::PVPDefenseHouse>(text, nullptr)) {
      bool changed = false;
      for (auto& unit : house->Units) {
        const size_t before = unit.Cards.size();
        unit.Cards.erase(std::remove_if(unit.Cards.begin(), unit.Cards.end(),
                                        [&](const PVP::PVPDefenseHouse_UnitCard& c) {
                                          return c.Type == PVP::PVPDefenseHouse_UnitCardType::WEAPON && gone.count(c.InvId) > 0;
                                        }),
                         unit.Cards.end());
        changed = changed || unit.Cards.size() != before;
      }
      if (changed) t.Prepare("UPDATE pvp_defense SET house = ?1 WHERE player_id = ?2").Bind(1, house->ToJson()).Bind(2, pid).Run();
    }
  }
  return out;
}

// Disintegrates copies of the player, each named once and disintegrable, for the yield of each
// copy's weapon; a copy in a deck, a team or the PvP defence is taken out of them first (the
// client has warned the player).
Reply Disintegrate(const Request& request) {
  auto ids = nlohmann::json::parse(request.Text("weaponInvIds"), nullptr, false);
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxDisintegrate) return Reply::Error("ERROR_BAD_FIELD");
  std::vector<std::string> invIds;
  std::set<std::string> seen;
  for (const auto& e : ids) {
    if (!e.is_number_integer()) return Reply::Error("ERROR_BAD_FIELD");
    std::string id = std::to_string(e.get<int64_t>());
    if (!seen.insert(id).second) return Reply::Error("ERROR_BAD_FIELD");
    invIds.push_back(std::move(id));
  }
  const auto rules = WeaponRules::Get();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    std::map<std::string, int64_t> yield;
    std::vector<std::string> yieldOrder;
    for (const auto& id : invIds) {
      auto weapon = UnitStore::FindWeapon(t, pid, id);
      if (!weapon) {
        reply = Reply::Error("ERROR_WEAPON_NOT_FOUND");
        return;
      }
      const auto d = rules->DisintegrationOf(weapon->actionId);
      if (!d.allowed) {
        reply = Reply::Error("ERROR_WEAPON_NOT_DISINTEGRABLE");
        return;
      }
      for (const auto& [item, quantity] : d.items) {
        if (!yield.count(item)) yieldOrder.push_back(item);
        yield[item] += quantity;
      }
    }
    for (const auto& [item, quantity] : yield)
      if (quantity > INT32_MAX) {
        reply = Reply::Error("ERROR_BAD_FIELD");
        return;
      }
    const Unequipped unequipped = Unequip(t, pid, seen);
    for (const auto& id : invIds) UnitStore::RemoveWeapon(t, pid, id);
    std::vector<PlayerStore::Item> changed;
    for (const auto& item : yieldOrder) {
      PlayerStore::Item stored;
      if (PlayerStore::AddItem(t, pid, item, "item", static_cast<int32_t>(yield[item]), &stored)) changed.push_back(stored);
    }
    std::string json = R"({"mess":{},"_weapon":)" + UnitStore::WeaponSection({}, invIds, false) +
                       R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false);
    if (!unequipped.units.empty()) json += R"(,"_unit":)" + UnitStore::UnitSection(unequipped.units, false);
    if (!unequipped.teams.empty() || !unequipped.supportTeams.empty())
      json += R"(,"_teamFormation":)" + TeamStore::Section(unequipped.teams, unequipped.supportTeams, false);
    reply = Reply::Ok(json + "}");
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("UserWeaponInventory/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserWeaponInventory/API_disintegrate", Disintegrate);

}  // namespace server
