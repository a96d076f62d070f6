// The "UserUnitInventory" module of the local game server: raising units with experience potions
// and coins, upgrading their skills, passives, defence, stars and breaks, refilling their stamina
// and setting the weapons and accessories they carry. Every unit, weapon and item a request names
// must be the player's, every count in range, every weapon one the unit may carry; a request that breaks a rule gets its error code
// and changes nothing.
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"
#include "server/game/WeaponRules.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Unit = UnitStore::Unit;

constexpr const char* kCoin = "_Item_GCoin_001";
// The item that restores a unit's stamina: one lunch box fills a unit.
constexpr const char* kUnitStaminaItem = "_Item_LunchBox";
constexpr int32_t kStaminaPerRefill = 10000;
// Experience of each potion kind.
const std::map<std::string, int32_t>& PotionExp() {
  static const std::map<std::string, int32_t> exp = {{"_Item_ExpPotion", 1000}, {"_Item_ExpElixir", 5000}};
  return exp;
}

int64_t NowS() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The unit level of the total experience and the price of a potion at a level: the client's own
// curve and price, so that both sides agree to the coin.
int32_t LevelOf(int32_t totalExp) { return CPlayerInfo::GetUnitLevelFromTotalExp(totalExp); }
int32_t PotionPrice(int32_t level) { return CPlayerInfo::CUnitInventory::Unit::PotionPrice(level); }

// The player's unit of that inventory id; none, with the reply set to the error, when the player
// holds none.
std::optional<Unit> OwnedUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId, Reply& reply) {
  auto unit = UnitStore::FindUnit(t, playerId, invId);
  if (!unit) reply = Reply::Error("ERROR_UNIT_NOT_FOUND");
  return unit;
}

// The array of objects a form field carries; none when it is not one.
std::optional<nlohmann::json> Objects(const Request& request, const char* key) {
  auto j = nlohmann::json::parse(request.Text(key), nullptr, false);
  if (!j.is_array()) return std::nullopt;
  for (const auto& e : j)
    if (!e.is_object()) return std::nullopt;
  return j;
}
std::string TextOf(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
std::optional<int64_t> IntOf(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}
std::optional<std::vector<std::string>> TextsOf(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : *it) {
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::string Replied(const std::vector<Unit>& units, const std::vector<PlayerStore::Item>& items) {
  std::string json = R"({"mess":{},"_unit":)" + UnitStore::UnitSection(units, false);
  if (!items.empty()) json += R"(,"_inventory":)" + PlayerStore::InventorySection(items, -1, -1, false);
  return json + "}";
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    UnitStore::EnsureStarting(t, request.PlayerId(), NowS());
    json = R"({"mess":{},"_unit":)" + UnitStore::UnitSection(UnitStore::Units(t, request.PlayerId()), true) + "}";
  });
  return Reply::Ok(json);
}

Reply LevelUp(const Request& request) {
  const std::string invId = request.Text("unitInvId");
  auto usage = Objects(request, "itemUsage");
  if (!usage || usage->empty()) return Reply::Error("ERROR_BAD_FIELD");
  std::map<std::string, int64_t> potions;
  for (const auto& e : *usage) {
    const std::string id = TextOf(e, "ItemId");
    auto quantity = IntOf(e, "Quantity");
    if (!quantity || *quantity < 1 || *quantity > 100000) return Reply::Error("ERROR_BAD_FIELD");
    if (!PotionExp().count(id)) return Reply::Error("ERROR_ITEM_NOT_FOUND");
    potions[id] += *quantity;
  }
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    auto unit = OwnedUnit(t, pid, invId, reply);
    if (!unit) return;
    std::vector<PlayerStore::Item> changed;
    int64_t exp = 0, count = 0;
    for (const auto& [id, quantity] : potions) {
      auto held = PlayerStore::FindItem(t, pid, id, "item");
      if (!held || held->quantity < quantity) {
        reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
        return;
      }
      held->quantity -= static_cast<int32_t>(quantity);
      changed.push_back(*held);
      exp += quantity * PotionExp().at(id);
      count += quantity;
    }
    const int64_t price = count * PotionPrice(LevelOf(unit->totalExp));
    auto coins = PlayerStore::FindItem(t, pid, kCoin, "item");
    if (!coins || coins->quantity < price) {
      reply = Reply::Error("ERROR_COIN_NOT_ENOUGH");
      return;
    }
    coins->quantity -= static_cast<int32_t>(price);
    changed.push_back(*coins);
    for (const auto& item : changed) PlayerStore::Put(t, pid, item);
    unit->totalExp = static_cast<int32_t>(std::min<int64_t>(unit->totalExp + exp, 10000000));
    UnitStore::StoreUnit(t, pid, *unit);
    reply = Reply::Ok(Replied({*unit}, changed));
  });
  return reply;
}

Reply SkillUp(const Request& request) {
  const std::string invId = request.Text("unitInvId"), type = request.Text("upgradeType");
  static const std::set<std::string> kTypes = {"active", "passive1", "passive2", "star", "defense", "break"};
  if (!kTypes.count(type)) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    auto unit = OwnedUnit(t, pid, invId, reply);
    if (!unit) return;
    int32_t* level = type == "active"     ? &unit->skillLevel
                     : type == "passive1" ? &unit->passive1Level
                     : type == "passive2" ? &unit->passive2Level
                     : type == "defense"  ? &unit->defenseLevel
                     : type == "star"     ? &unit->extraStarLevel
                                          : &unit->breakLevel;
    const int32_t max = type == "star" ? 4 : type == "break" ? 10 : 5;
    if (*level >= max) {
      reply = Reply::Error("ERROR_UNIT_LEVEL_MAX");
      return;
    }
    const int32_t price = 1000 * (*level + 1);
    auto coins = PlayerStore::FindItem(t, pid, kCoin, "item");
    if (!coins || coins->quantity < price) {
      reply = Reply::Error("ERROR_COIN_NOT_ENOUGH");
      return;
    }
    coins->quantity -= price;
    PlayerStore::Put(t, pid, *coins);
    ++*level;
    UnitStore::StoreUnit(t, pid, *unit);
    reply = Reply::Ok(Replied({*unit}, {*coins}));
  });
  return reply;
}

Reply StaminaRefill(const Request& request) {
  auto entries = Objects(request, "refill");
  if (!entries || entries->empty()) return Reply::Error("ERROR_BAD_FIELD");
  std::vector<std::pair<std::string, int64_t>> refills;
  std::set<std::string> seen;
  int64_t items = 0;
  for (const auto& e : *entries) {
    const std::string invId = TextOf(e, "unitInvId");
    auto refill = IntOf(e, "refill");
    if (!refill || *refill < 1 || *refill > 100 || !seen.insert(invId).second) return Reply::Error("ERROR_BAD_FIELD");
    refills.emplace_back(invId, *refill);
    items += *refill;
  }
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId(), now = NowS();
    UnitStore::EnsureStarting(t, pid, now);
    std::vector<Unit> changed;
    for (const auto& [invId, refill] : refills) {
      auto unit = OwnedUnit(t, pid, invId, reply);
      if (!unit) return;
      if (unit->explore == 1 && now < unit->exploreTimeEnd) {
        reply = Reply::Error("ERROR_UNIT_EXPLORING");
        return;
      }
      const int32_t stamina = UnitStore::StaminaNow(*unit, now);
      // No more items than it takes to fill the unit.
      const int64_t most = (UnitStore::kMaxStamina - stamina + kStaminaPerRefill - 1) / kStaminaPerRefill;
      if (stamina >= UnitStore::kMaxStamina || refill > most) {
        reply = Reply::Error("ERROR_USER_STAMINA_FULL");
        return;
      }
      unit->stamina = static_cast<int32_t>(std::min<int64_t>(stamina + refill * kStaminaPerRefill, UnitStore::kMaxStamina));
      unit->staminaSetS = now;
      unit->explore = 0;
      changed.push_back(*unit);
    }
    auto held = PlayerStore::FindItem(t, pid, kUnitStaminaItem, "item");
    if (!held || held->quantity < items) {
      reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
      return;
    }
    held->quantity -= static_cast<int32_t>(items);
    PlayerStore::Put(t, pid, *held);
    for (const auto& u : changed) UnitStore::StoreUnit(t, pid, u);
    reply = Reply::Ok(Replied(changed, {*held}));
  });
  return reply;
}

// The units and lists of a "params" field: one entry per unit, each unit once.
std::optional<std::vector<std::pair<std::string, std::vector<std::string>>>> Params(const Request& request, const char* listKey) {
  auto entries = Objects(request, "params");
  if (!entries || entries->empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  std::set<std::string> seen;
  for (const auto& e : *entries) {
    const std::string invId = TextOf(e, "unitInvId");
    auto list = TextsOf(e, listKey);
    if (!list || !seen.insert(invId).second) return std::nullopt;
    std::set<std::string> once(list->begin(), list->end());
    if (once.size() != list->size()) return std::nullopt;
    out.emplace_back(invId, std::move(*list));
  }
  return out;
}

Reply SetAccessories(const Request& request) {
  auto params = Params(request, "accessoryIds");
  if (!params) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    std::vector<Unit> changed;
    for (const auto& [invId, accessories] : *params) {
      auto unit = OwnedUnit(t, pid, invId, reply);
      if (!unit) return;
      for (const auto& id : accessories) {
        auto held = PlayerStore::FindItem(t, pid, id, "item");
        if (!held || held->quantity < 1) {
          reply = Reply::Error("ERROR_ITEM_NOT_FOUND");
          return;
        }
      }
      unit->accessoryIds = accessories;
      changed.push_back(*unit);
    }
    for (const auto& u : changed) UnitStore::StoreUnit(t, pid, u);
    reply = Reply::Ok(Replied(changed, {}));
  });
  return reply;
}

Reply SetWeaponInvIds(const Request& request) {
  auto params = Params(request, "weaponInvIds");
  if (!params) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    std::vector<Unit> changed;
    for (const auto& [invId, weapons] : *params) {
      auto unit = OwnedUnit(t, pid, invId, reply);
      if (!unit) return;
      WeaponRules::Place deck{unit->unitId, {}};
      for (const auto& id : weapons) {
        auto weapon = UnitStore::FindWeapon(t, pid, id);
        if (!weapon) {
          reply = Reply::Error("ERROR_WEAPON_NOT_FOUND");
          return;
        }
        deck.weaponActionIds.push_back(weapon->actionId);
      }
      // The unit's own deck keeps the rule of a team of that unit alone.
      if (std::string err = WeaponRules::Get()->Check({deck}); !err.empty()) {
        reply = Reply::Error(err);
        return;
      }
      unit->weaponInvIds = weapons;
      changed.push_back(*unit);
    }
    for (const auto& u : changed) UnitStore::StoreUnit(t, pid, u);
    reply = Reply::Ok(Replied(changed, {}));
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("UserUnitInventory/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserUnitInventory/API_levelUp", LevelUp);
SERVER_GAME_HANDLER("UserUnitInventory/API_skillUp", SkillUp);
SERVER_GAME_HANDLER("UserUnitInventory/API_staminaRefill", StaminaRefill);
SERVER_GAME_HANDLER("UserUnitInventory/API_SetAccessories", SetAccessories);
SERVER_GAME_HANDLER("UserUnitInventory/API_setWeaponInvIds", SetWeaponInvIds);

}  // namespace server
