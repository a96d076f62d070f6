// The "UserWeaponInventory" module of the local game server: the player's weapons, and their
// disintegration. Every weapon named must be the player's, named once, and carried by no unit;
// a request that breaks a rule gets its error code and removes nothing.
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;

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

Reply Disintegrate(const Request& request) {
  auto ids = nlohmann::json::parse(request.Text("weaponInvIds"), nullptr, false);
  if (!ids.is_array() || ids.empty()) return Reply::Error("ERROR_BAD_FIELD");
  std::vector<std::string> invIds;
  std::set<std::string> seen;
  for (const auto& e : ids) {
    if (!e.is_number_integer()) return Reply::Error("ERROR_BAD_FIELD");
    std::string id = std::to_string(e.get<int64_t>());
    if (!seen.insert(id).second) return Reply::Error("ERROR_BAD_FIELD");
    invIds.push_back(std::move(id));
  }
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    std::set<std::string> carried;
    for (const auto& unit : UnitStore::Units(t, pid)) carried.insert(unit.weaponInvIds.begin(), unit.weaponInvIds.end());
    for (const auto& id : invIds) {
      if (!UnitStore::FindWeapon(t, pid, id)) {
        reply = Reply::Error("ERROR_WEAPON_NOT_FOUND");
        return;
      }
      if (carried.count(id)) {
        reply = Reply::Error("ERROR_WEAPON_IN_USE");
        return;
      }
    }
    for (const auto& id : invIds) UnitStore::RemoveWeapon(t, pid, id);
    reply = Reply::Ok(R"({"mess":{},"_weapon":)" + UnitStore::WeaponSection({}, invIds, false) + "}");
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("UserWeaponInventory/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserWeaponInventory/API_disintegrate", Disintegrate);

}  // namespace server
