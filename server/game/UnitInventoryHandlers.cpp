// The "UserUnitInventory" module of the local game server: raising units with experience potions
// and coins, upgrading their skills, passives, defence, stars and breaks, refilling their stamina
// and setting the weapons and accessories they carry. Every unit, weapon and item a request names
// must be the player's, every count in range, every weapon one the unit may carry, every accessory one the
// unit may wear, one of a category and no more wearers than copies; a request that breaks a rule gets its error code
// and changes nothing.
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "player/CPlayerInfo.h"
#include "player/CUnitRaisingRules.h"
#include "server/GameHandlers.h"
#include "server/game/AccessoryRules.h"
#include "server/game/PlayerStore.h"
#include "server/game/RaisingDesign.h"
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
// StaminaRefill uses this both as the gain per item and as the divisor for how many items a unit
// can still use, so the two stay in step.
constexpr int32_t kStaminaPerRefill = 10000;
int64_t NowS() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The player's unit of that inventory id; none, with the reply set to the error, when the player
// holds none.
std::optional<Unit> OwnedUnit(GameDatabase::Transaction& t, int64_t playerId, const std::string& invId, Reply& reply) {
  auto unit = UnitStore::FindUnit(t, playerId, invId);
  if (!unit) reply = Reply::Error("ERROR_UNIT_NOT_FOUND");
  return unit;
}

// The array of objects a form field carries; none when it is not one.
std::optional<nlohmann::json> Objects(const Request& request, const char* key) {
  // The parse does not throw on malformed text but yields a value that is not an array, so bad
  // JSON ends as none too. An empty array passes, which is why the callers test for empty
  // themselves.
  auto j = nlohmann::json::parse(request.Text(key), nullptr, false);
  if (!j.is_array()) return std::nullopt;
  for (const auto& e : j)
    if (!e.is_object()) return std::nullopt;
  return j;
}
// A missing key and a value that is not a string both read as empty text, so the caller cannot
// tell them apart and leaves the empty id to its own lookup.
std::string TextOf(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only whole JSON numbers count: 3 is accepted, while 3.5 and the string "3" give none.
std::optional<int64_t> IntOf(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}
// One entry that is not a string rejects the whole list. An empty array gives an empty list, which
// differs from none: it is a valid request for a unit that carries nothing, subject to the rule
// check of the handler.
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

// The text is joined by hand because both sections arrive as finished JSON text. The inventory
// section is left out when no item changed, as after setting weapons or accessories.
std::string Replied(const std::vector<Unit>& units, const std::vector<PlayerStore::Item>& items) {
  std::string json = R"({"mess":{},"_unit":)" + UnitStore::UnitSection(units, false);
  if (!items.empty()) json += R"(,"_inventory":)" + PlayerStore::InventorySection(items, -1, -1, false);
  return json + "}";
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    // Comes before Units is read, in the same transaction, so that a first fetch already lists the
    // starting units. This is also why a fetch runs as a write.
    UnitStore::EnsureStarting(t, request.PlayerId(), NowS());
    json = R"({"mess":{},"_unit":)" + UnitStore::UnitSection(UnitStore::Units(t, request.PlayerId()), true) + "}";
  });
  return Reply::Ok(json);
}

RaisingDesign::Levels LevelsOf(const Unit& unit) {
  return RaisingDesign::Levels{unit.totalExp,    unit.skillLevel,   unit.passive1Level,  unit.passive2Level,
                               unit.defenseLevel, unit.breakLevel, unit.extraStarLevel};
}

// The player's unit with its design row; none, with the reply set to the error, when the player
// holds no such unit or the design data has no row for it.
std::optional<std::pair<Unit, const RaisingDesign::UnitRow*>> RaisedUnit(GameDatabase::Transaction& t, int64_t playerId,
                                                                         const std::string& invId,
                                                                         const RaisingDesign& design, Reply& reply) {
  auto unit = OwnedUnit(t, playerId, invId, reply);
  if (!unit) return std::nullopt;
  const RaisingDesign::UnitRow* row = design.Unit(unit->unitId);
  if (!row) {
    reply = Reply::Error("ERROR_UNIT_NOT_FOUND");
    return std::nullopt;
  }
  // The unit is a copy, so changes to it count only once StoreUnit is called. The row is a pointer
  // obtained from the design data, so the caller must hold on to its design for as long as it uses
  // the row.
  return std::make_pair(*unit, row);
}

// Takes the coins and items from the player's holdings; the error code when something is short,
// with nothing taken.
std::string Spend(GameDatabase::Transaction& t, int64_t pid, int64_t coin,
                  const std::vector<std::pair<std::string, int64_t>>& items, std::vector<PlayerStore::Item>& changed) {
  // Adds up the amounts by id before anything is compared, so a material listed twice, or coins
  // named both as price and as item, is checked against the holding once with its full amount. Two
  // entries of 3 need 6 held.
  std::map<std::string, int64_t> need;
  if (coin > 0) need[kCoin] += coin;
  for (const auto& [id, quantity] : items) {
    // A material the design data leaves without an id cannot be held; a count below one takes
    // nothing (and never gives).
    if (id.empty()) return "ERROR_MATERIAL_NOT_ENOUGH";
    if (quantity > 0) need[id] += quantity;
  }
  std::vector<PlayerStore::Item> after;
  for (const auto& [id, quantity] : need) {
    auto held = PlayerStore::FindItem(t, pid, id, "item");
    if (!held || held->quantity < quantity) return id == kCoin ? "ERROR_COIN_NOT_ENOUGH" : "ERROR_MATERIAL_NOT_ENOUGH";
    // The cast cannot cut the number short, since the quantity was just found to be no larger than
    // the holding.
    held->quantity -= static_cast<int32_t>(quantity);
    after.push_back(*held);
  }
  // Writing waits until every need has passed. Done inside the loop above, a shortage at the
  // second item would leave the first one already taken.
  for (const auto& item : after) changed.push_back(PlayerStore::Put(t, pid, item));
  return "";
}

// Checks the fields before the transaction opens, then the level, the potions and the price inside
// it, and writes last. A refusal inside the lambda returns instead of throwing, so it has to come
// before the first write of items or unit.
Reply LevelUp(const Request& request) {
  const std::string invId = request.Text("unitInvId");
  auto usage = Objects(request, "itemUsage");
  if (!usage || usage->empty() || usage->size() > 10) return Reply::Error("ERROR_BAD_FIELD");
  auto design = RaisingDesign::Get();
  std::vector<RaisingDesign::ItemUsage> potions;
  // The potions list keeps the entries as sent, for the experience and the price, while totals
  // joins those of the same id. With 5 held, entries of 3 and 4 would each pass alone; together
  // they need 7 and are refused.
  std::map<std::string, int64_t> totals;
  for (const auto& e : *usage) {
    const std::string id = TextOf(e, "ItemId");
    auto quantity = IntOf(e, "Quantity");
    if (!quantity || *quantity < 1 || *quantity > 100000) return Reply::Error("ERROR_BAD_FIELD");
    if (!design->IsExpPotion(id)) return Reply::Error("ERROR_ITEM_NOT_FOUND");
    potions.push_back({id, static_cast<int32_t>(*quantity)});
    totals[id] += *quantity;
  }
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    auto raised = RaisedUnit(t, pid, invId, *design, reply);
    if (!raised) return;
    Unit& unit = raised->first;
    const RaisingDesign::UnitRow& row = *raised->second;
    const RaisingDesign::Levels levels = LevelsOf(unit);
    const int32_t maxLevel = RaisingDesign::MaxLevel(row, unit.extraStarLevel);
    if (RaisingDesign::UnitLevel(row, levels) >= maxLevel) {
      reply = Reply::Error("ERROR_UNIT_LEVEL_ALREADY_MAX");
      return;
    }
    int64_t exp = 0;
    for (const auto& p : potions) {
      const int32_t each = design->PotionExp(p.ItemId, row.className);
      // A potion that gives this unit's class nothing is no potion for it.
      if (each <= 0) {
        reply = Reply::Error("ERROR_ITEM_NOT_FOUND");
        return;
      }
      // Widened before multiplying: ten entries of 100000 potions worth 5000 each come to
      // 5000000000, more than int32_t holds.
      exp += static_cast<int64_t>(each) * p.Quantity;
    }
    std::vector<PlayerStore::Item> changed;
    // Spend would find a shortage as well, but it goes through the ids in map order and may meet
    // the coins first. Checking the potions here makes a missing potion the error reported when
    // both are short.
    for (const auto& [id, quantity] : totals) {
      auto held = PlayerStore::FindItem(t, pid, id, "item");
      if (!held || held->quantity < quantity) {
        reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
        return;
      }
    }
    const int64_t price = design->CoinNeededForLevelUp(row, levels, potions);
    if (std::string err = Spend(t, pid, price, {totals.begin(), totals.end()}, changed); !err.empty()) {
      reply = Reply::Error(err);
      return;
    }
    // Experience past the cap of the present stars is lost, as the price counts it free.
    const int64_t cap = CPlayerInfo::GetTotalExplFromLevel(maxLevel) + 1;
    // Adds to the clamped experience, not to the stored total, and applies the cap before
    // narrowing to int32_t. With a cap of 1000, a clamped 900 and a gain of 300, the unit ends at
    // 1000.
    unit.totalExp = static_cast<int32_t>(std::min<int64_t>(RaisingDesign::ClampedExp(row, levels) + exp, cap));
    UnitStore::StoreUnit(t, pid, unit);
    reply = Reply::Ok(Replied({unit}, changed));
  });
  return reply;
}

// One path serves all six kinds of upgrade: the type picks a level field, the limits of that kind
// are tested, the material for the next step is looked up and paid, and the field goes up by one.
// Every refusal comes before Spend writes, as returning from the lambda does not undo anything by
// itself.
Reply SkillUp(const Request& request) {
  using ESkillType = RaisingDesign::ESkillType;
  const std::string invId = request.Text("unitInvId"), type = request.Text("upgradeType");
  static const std::map<std::string, ESkillType> kTypes = {
      {"active", ESkillType::SKILL},     {"passive1", ESkillType::PASSIVE_1}, {"passive2", ESkillType::PASSIVE_2},
      {"defense", ESkillType::DEFENSE}, {"star", ESkillType::STAR},          {"break", ESkillType::BREAK}};
  auto kind = kTypes.find(type);
  if (kind == kTypes.end()) return Reply::Error("ERROR_BAD_FIELD");
  auto design = RaisingDesign::Get();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    auto raised = RaisedUnit(t, pid, invId, *design, reply);
    if (!raised) return;
    Unit& unit = raised->first;
    const RaisingDesign::UnitRow& row = *raised->second;
    // A snapshot taken before the level is raised; NextMaterial needs the present levels to find
    // the cost of the next step.
    const RaisingDesign::Levels levels = LevelsOf(unit);
    const int32_t unitLevel = RaisingDesign::UnitLevel(row, levels);
    // Points into the unit copy, so raising it through the pointer changes what StoreUnit saves.
    // The switch covers every kind in kTypes, so it is set by the time it is read.
    int32_t* level = nullptr;
    switch (kind->second) {
      case ESkillType::SKILL: level = &unit.skillLevel; break;
      case ESkillType::PASSIVE_1: level = &unit.passive1Level; break;
      case ESkillType::PASSIVE_2: level = &unit.passive2Level; break;
      case ESkillType::DEFENSE: level = &unit.defenseLevel; break;
      case ESkillType::STAR: level = &unit.extraStarLevel; break;
      case ESkillType::BREAK: level = &unit.breakLevel; break;
    }
    const ESkillType k = kind->second;
    if (k == ESkillType::STAR) {
      // The second test counts stars from the rarity itself: a unit of rarity 4 with 3 extra stars
      // gives 4 - 2 + 3 = 5 and is refused.
      if (RaisingDesign::Star(row, unit.extraStarLevel) >= 5 || row.rarity - 2 + unit.extraStarLevel >= 5) {
        reply = Reply::Error("ERROR_UNIT_LEVEL_MAX");
        return;
      }
      // A star is granted only to a unit that has reached the level cap of its present stars.
      if (unitLevel < RaisingDesign::MaxLevel(row, unit.extraStarLevel)) {
        reply = Reply::Error("ERROR_UNIT_LEVEL_NOT_ENOUGH");
        return;
      }
    } else if (k == ESkillType::BREAK) {
      // Breaks stop at 10 and, unlike the other kinds, ask for no unit level. The limit also keeps
      // the level within 9 where it indexes the weapon piece table below.
      if (*level >= 10) {
        reply = Reply::Error("ERROR_UNIT_LEVEL_MAX");
        return;
      }
    } else {
      if (*level >= 5) {
        reply = Reply::Error("ERROR_UNIT_LEVEL_MAX");
        return;
      }
      // The level needed depends on the rarity and on the present level of this one skill, passive
      // or defence, not on the others.
      if (unitLevel < CUnitRaisingRules::SkillUpLevelNeeded(row.rarity, *level)) {
        reply = Reply::Error("ERROR_UNIT_LEVEL_NOT_ENOUGH");
        return;
      }
    }
    // Breaks and stars also need their own design table to have entries. For the other kinds the
    // name stays null and the result of NextMaterial alone decides.
    const char* table = k == ESkillType::BREAK ? "UpgradeMaterial_Break"
                        : k == ESkillType::STAR ? "UpgradeMaterial_ExtraStar"
                                                : nullptr;
    auto material = design->NextMaterial(unit.unitId, row, levels, k);
    if (!material || (table && !design->HasEntries(table))) {
      reply = Reply::Error("ERROR_MATERIAL_NOT_FOUND");
      return;
    }
    std::vector<std::pair<std::string, int64_t>> items;
    for (const auto& item : material->Items) items.emplace_back(item.ItemId, item.Quantity);
    // A break takes its items only, never coins.
    const int64_t coin = k == ESkillType::BREAK ? 0 : material->Coin;
    std::vector<PlayerStore::Item> changed;
    if (std::string err = Spend(t, pid, coin, items, changed); !err.empty()) {
      reply = Reply::Error(err);
      return;
    }
    // Must run before the level is raised, as the pieces are looked up by the level the break
    // starts from: going from 2 to 3 reads entry 2. A unit whose row names no blueprint gets no
    // pieces.
    if (k == ESkillType::BREAK && !row.blueprint.empty()) {
      // The pieces of the unit's own weapon that a break from the level before grants.
      const int32_t before = unit.breakLevel;
      const int32_t pieces = before > 9 ? 100 : CPlayerInfo::CUnitInventory::Unit::NextWeaponFragFromBreakLevel[before];
      // Read after Spend, so if the blueprint was also among the materials, the pieces are added
      // to what is left and not to the old amount.
      auto held = PlayerStore::FindItem(t, pid, row.blueprint, "item");
      PlayerStore::Item blueprint = held ? *held : PlayerStore::Item{"", row.blueprint, "item", 0, 0, std::nullopt};
      // Added in 64 bits and held at INT32_MAX, so a nearly full stack stops there and does not
      // wrap to a negative count.
      blueprint.quantity = static_cast<int32_t>(std::min<int64_t>(int64_t{blueprint.quantity} + pieces, INT32_MAX));
      changed.push_back(PlayerStore::Put(t, pid, blueprint));
    }
    ++*level;
    UnitStore::StoreUnit(t, pid, unit);
    reply = Reply::Ok(Replied({unit}, changed));
  });
  return reply;
}

// Works out the new stamina of every unit first and saves nothing until the item stock covers the
// sum of all refills, so one bad entry refuses the whole request.
Reply StaminaRefill(const Request& request) {
  auto entries = Objects(request, "refill");
  if (!entries || entries->empty()) return Reply::Error("ERROR_BAD_FIELD");
  std::vector<std::pair<std::string, int64_t>> refills;
  std::set<std::string> seen;
  int64_t items = 0;
  for (const auto& e : *entries) {
    const std::string invId = TextOf(e, "unitInvId");
    auto refill = IntOf(e, "refill");
    // Naming a unit twice is refused because each entry is worked out from the saved unit: the
    // second would start from the stamina before the first, yet both would be paid.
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
      // Only an exploration still running blocks the refill. One whose end time has passed is let
      // through, and its mark is cleared below.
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
      // The last item may overshoot, so the sum is cut at the maximum: with 25000 missing, three
      // items add 25000 and the other 5000 are lost.
      unit->stamina = static_cast<int32_t>(std::min<int64_t>(stamina + refill * kStaminaPerRefill, UnitStore::kMaxStamina));
      // The stamina just stored was worked out for this moment, so its time has to move with it;
      // StaminaNow reads the unit together with the clock.
      unit->staminaSetS = now;
      unit->explore = 0;
      changed.push_back(*unit);
    }
    auto held = PlayerStore::FindItem(t, pid, kUnitStaminaItem, "item");
    // One stock serves all the units, so the sum is compared: three units with 2 refills each need
    // 6 held.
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
  // Shared by the two setters below. A failure of any entry gives none for the whole field, which
  // both answer as a bad field, and the order within each list is kept as sent.
  auto entries = Objects(request, "params");
  if (!entries || entries->empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  std::set<std::string> seen;
  for (const auto& e : *entries) {
    const std::string invId = TextOf(e, "unitInvId");
    auto list = TextsOf(e, listKey);
    if (!list || !seen.insert(invId).second) return std::nullopt;
    // A set drops repeats, so a smaller size shows a duplicate: a, b, a leaves 2 of 3 and is
    // refused.
    std::set<std::string> once(list->begin(), list->end());
    if (once.size() != list->size()) return std::nullopt;
    out.emplace_back(invId, std::move(*list));
  }
  return out;
}

// Gathers the new lists of all the named units and checks them together, so moving an accessory
// from one unit to another works when both are named in one request.
Reply SetAccessories(const Request& request) {
  auto params = Params(request, "accessoryIds");
  if (!params) return Reply::Error("ERROR_BAD_FIELD");
  auto rules = AccessoryRules::Get();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, NowS());
    std::vector<Unit> changed;
    std::vector<AccessoryRules::Wearing> wearing;
    std::set<std::string> named;
    // Holds the copies owned of each accessory the request names. An id the player does not hold
    // gets no entry, and the rule check has to judge it from that.
    std::map<std::string, int64_t> held;
    for (const auto& [invId, accessories] : *params) {
      auto unit = OwnedUnit(t, pid, invId, reply);
      if (!unit) return;
      for (const auto& id : accessories)
        if (auto item = PlayerStore::FindItem(t, pid, id, "item")) held[id] = item->quantity;
      named.insert(invId);
      wearing.push_back({invId, unit->unitId, accessories});
      unit->accessoryIds = accessories;
      changed.push_back(*unit);
    }
    // The other units' lists count against the copies too: a copy worn elsewhere is not free.
    std::vector<std::vector<std::string>> others;
    // Named units are left out because their saved lists are about to be replaced; counting them
    // too would charge the same wearer twice. Saving must wait until after the check.
    for (const auto& u : UnitStore::Units(t, pid))
      if (!named.count(u.invId)) others.push_back(u.accessoryIds);
    if (std::string err = rules->Check(wearing, others, held); !err.empty()) {
      reply = Reply::Error(err);
      return;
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
    // Each unit is checked on its own, but saving waits for the loop to end, so a refusal at the
    // second unit leaves the first as it was.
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
        // The request names the player's own weapons by inventory id while the rules work on
        // action ids, so the deck gets the latter and the unit keeps the former.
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
// Registered with a capital S, unlike setWeaponInvIds on the next line; the two spellings are
// separate names, so neither should be changed to match the other.
SERVER_GAME_HANDLER("UserUnitInventory/API_SetAccessories", SetAccessories);
SERVER_GAME_HANDLER("UserUnitInventory/API_setWeaponInvIds", SetWeaponInvIds);

}  // namespace server
