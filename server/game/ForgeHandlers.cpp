// The "UserForge" module of the local game server: each player's forge experience, running forge
// requests and all-time summaries in the server's database, and the forge, redeem (one or
// several), boost and fetch requests. Every check runs before anything is written, so a refused
// request (the game's error code) changes nothing: a forge needs a known recipe within the forge
// level, free slots, the coins and every material; a redeem needs a request of the player that
// has ended; a boost needs a running request and the magic bars that finish it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/ForgeDesign.h"
#include "server/game/ForgeStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

// Request ids are unique only within a player, hence the two-column keys. next_id holds the number
// the player's next request will get. A summary is one row per player and recipe, with q0 to q4
// counting the redeemed weapons of each quality.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_forge (
  player_id INTEGER PRIMARY KEY REFERENCES players(id), exp INTEGER NOT NULL, next_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_forge_requests (
  player_id INTEGER NOT NULL REFERENCES players(id), request_id TEXT NOT NULL, recipe_id TEXT NOT NULL,
  forge_type TEXT NOT NULL, time_start INTEGER NOT NULL, time_need INTEGER NOT NULL, quality INTEGER NOT NULL,
  PRIMARY KEY (player_id, request_id));
CREATE TABLE IF NOT EXISTS user_forge_summaries (
  player_id INTEGER NOT NULL REFERENCES players(id), recipe_id TEXT NOT NULL, product TEXT NOT NULL,
  count INTEGER NOT NULL, q0 INTEGER NOT NULL, q1 INTEGER NOT NULL, q2 INTEGER NOT NULL, q3 INTEGER NOT NULL,
  q4 INTEGER NOT NULL, PRIMARY KEY (player_id, recipe_id));
)");

constexpr const char* kCoin = "_Item_GCoin_001";
// Forge experience a redeemed request gives.
constexpr int32_t kRedeemExp = 100;
// Requests one redeem may name at once.
constexpr size_t kMaxRedeem = 100;

using Recipe = ForgeDesign::Recipe;

// Wall-clock time, because start times are stored in the database and must still make sense after
// the server restarts.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Cumulative odds per forge type, as the client's own draw shows them.
int32_t DrawQuality(const std::string& type) {
  // A quality is the first column whose threshold reaches the roll of 1 to 100. For a normal forge
  // a roll of 41 passes 10 and 40 and stops at 65, giving quality 2. The leading 0 in the other
  // two rows can't be reached by a roll of at least 1, so premium and top forging never give
  // quality 0. The last column must stay 100 so that every roll finds a quality.
  static constexpr int32_t kThresholds[3][5] = {{10, 40, 65, 85, 100}, {0, 25, 55, 80, 100}, {0, 10, 30, 55, 100}};
  // Any other type falls to the normal row, so callers must have checked the type already, as
  // StartForge does.
  const int32_t row = type == "top" ? 2 : type == "prem" ? 1 : 0;
  // The generator comes from StageDesign so that fixing its draw seed also makes forged qualities
  // repeatable.
  std::mt19937 rng = StageDesign::DrawGenerator();
  const int32_t roll = std::uniform_int_distribution<int32_t>(1, 100)(rng);
  for (int32_t q = 0; q < 5; ++q)
    if (kThresholds[row][q] >= roll) return q;
  return 4;
}

// The defaults match the row LoadState inserts for a new player: no experience, and request ids
// starting at 1.
struct ForgeState {
  int32_t exp = 0;
  int64_t nextId = 1;
};
// One stored request, whether still running or already ended; it stays in the table until it is
// redeemed.
struct Running {
  std::string id, recipeId, forgeType;
  int64_t timeStart = 0, timeNeed = 0;
  int32_t quality = 0;
  // The comparison is strict: a request started at 1000 that needs 500 is still running at 1500
  // and has ended at 1501. Redeem and boost both use this test, so a request is never open to both
  // at the same moment.
  bool Ended(int64_t nowMs) const { return timeStart + timeNeed < nowMs; }
};
struct Summary {
  std::string recipeId, product;
  int32_t count = 0;
  int32_t q[5] = {0, 0, 0, 0, 0};
};

// Makes the player's row before reading it, so this needs a writing transaction even when the
// caller only wants to read. OR IGNORE leaves an existing row as it is.
ForgeState LoadState(GameDatabase::Transaction& t, int64_t playerId) {
  t.Prepare("INSERT OR IGNORE INTO user_forge (player_id, exp, next_id) VALUES (?, 0, 1)").Bind(1, playerId).Run();
  auto q = t.Prepare("SELECT exp, next_id FROM user_forge WHERE player_id = ?");
  q.Bind(1, playerId);
  ForgeState s;
  if (q.Step()) s = {static_cast<int32_t>(q.Int(0)), q.Int(1)};
  return s;
}
// A plain UPDATE, which changes nothing when the row is missing. Call LoadState first in the same
// transaction, both to create the row and to avoid writing back stale values.
void StoreState(GameDatabase::Transaction& t, int64_t playerId, const ForgeState& s) {
  t.Prepare("UPDATE user_forge SET exp = ?, next_id = ? WHERE player_id = ?")
      .Bind(1, int64_t{s.exp})
      .Bind(2, s.nextId)
      .Bind(3, playerId)
      .Run();
}

// Returns ended requests as well as running ones, in the order they were inserted. StartForge
// counts this list against the slots, so an ended request holds its slot until it is redeemed.
std::vector<Running> Requests(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Running> out;
  auto q = t.Prepare(
      "SELECT request_id, recipe_id, forge_type, time_start, time_need, quality FROM user_forge_requests "
      "WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step())
    out.push_back({q.Text(0), q.Text(1), q.Text(2), q.Int(3), q.Int(4), static_cast<int32_t>(q.Int(5))});
  return out;
}

// The order is by rowid, and RedeemAll writes with INSERT OR REPLACE, which deletes the old row
// and adds a new one. A recipe redeemed again therefore moves to the end of the list.
std::vector<Summary> Summaries(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Summary> out;
  auto q = t.Prepare(
      "SELECT recipe_id, product, count, q0, q1, q2, q3, q4 FROM user_forge_summaries WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) {
    Summary s{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2)), {}};
    // The quality counts start at column 3, after recipe, product and total.
    for (int i = 0; i < 5; ++i) s.q[i] = static_cast<int32_t>(q.Int(3 + i));
    out.push_back(s);
  }
  return out;
}

// An item the player has no entry for counts as 0. The result is 64-bit so that it compares
// directly with count times price.
int64_t HeldItem(GameDatabase::Transaction& t, int64_t playerId, const std::string& item) {
  auto found = PlayerStore::FindItem(t, playerId, item, "item");
  return found ? int64_t{found->quantity} : 0;
}

// Extra slots the player bought in the store.
int32_t BoughtSlots(GameDatabase::Transaction& t, int64_t playerId, const ForgeDesign& design) {
  // Bought slots are kept as the quantity of an ordinary item, so the number is bounded here,
  // whatever quantity is stored.
  return static_cast<int32_t>(std::clamp<int64_t>(HeldItem(t, playerId, design.slotProductId), 0, ForgeDesign::kMaxBoughtSlots));
}

// What the recipe list offers unlocked: every plain furnace recipe, the others while the player
// holds their blueprint or has forged their weapon before.
bool Offered(GameDatabase::Transaction& t, int64_t playerId, const Recipe& recipe) {
  if (recipe.Plain()) return true;
  if (!recipe.blueprintId.empty() && HeldItem(t, playerId, recipe.blueprintId) > 0) return true;
  // Matching the product as well as the recipe id means a weapon forged through one recipe also
  // unlocks another recipe that makes it. Summaries are written on redeem, so a request that is
  // still running doesn't unlock anything.
  auto q = t.Prepare("SELECT 1 FROM user_forge_summaries WHERE player_id = ? AND (recipe_id = ? OR product = ?) AND count > 0");
  q.Bind(1, playerId).Bind(2, recipe.id).Bind(3, recipe.product);
  return q.Step();
}

// timeNeed is a duration, so the end is timeStart + timeNeed. The weapon id is empty because the
// weapon is made only on redeem, although its quality is already drawn and sent.
Json RequestJson(const Running& r) {
  return {{"id", r.id},
          {"recipeId", r.recipeId},
          {"forgeType", r.forgeType},
          {"timeStart", std::to_string(r.timeStart)},
          {"timeNeed", std::to_string(r.timeNeed)},
          {"quality", r.quality},
          {"weaponInvId", ""}};
}
Json SummaryJson(const Summary& s) {
  return {{"recipeId", s.recipeId}, {"product", s.product}, {"count", s.count}, {"quality0", s.q[0]},
          {"quality1", s.q[1]},     {"quality2", s.q[2]},   {"quality3", s.q[3]}, {"quality4", s.q[4]}};
}

// Appends more sections to a reply object text.
std::string WithSections(Json reply, const std::vector<std::pair<std::string, std::string>>& raw) {
  std::string json = reply.dump();
  // Drops the closing brace so that the sections can be spliced in as text: {"mess":{}} becomes
  // {"mess":{},"_inventory":...}. The reply must be an object with at least one member, or the
  // added comma would break the JSON. Each section must already be valid JSON, and keys are not
  // escaped.
  json.pop_back();
  for (const auto& [key, section] : raw) json += ",\"" + key + "\":" + section;
  return json + "}";
}

// Only this full section carries "clear" and the bought slots; the forge, redeem and boost replies
// send just the entries they changed. It calls LoadState, so the transaction must allow writes.
Json WholeForgeSection(GameDatabase::Transaction& t, int64_t playerId) {
  const ForgeState state = LoadState(t, playerId);
  Json requests = Json::array(), summaries = Json::array();
  for (const auto& r : Requests(t, playerId)) requests.push_back(RequestJson(r));
  for (const auto& s : Summaries(t, playerId)) summaries.push_back(SummaryJson(s));
  return {{"clear", true},
          {"request", requests},
          {"summary", summaries},
          {"forgeExp", state.exp},
          {"additionalForgeSlot", BoughtSlots(t, playerId, *ForgeDesign::Get())}};
}

Reply Fetch(const Request& request) {
  std::string json;
  // A write transaction although this is a fetch, because LoadState may have to insert the
  // player's forge row.
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    json = Json{{"mess", Json::object()}, {"_forge", WholeForgeSection(t, request.PlayerId())}}.dump();
  });
  return Reply::Ok(json);
}

// A refusal sets err and returns from the lambda, which undoes nothing itself. All checks must
// therefore stay ahead of the first AddItem, or a refused forge could keep part of its price.
Reply StartForge(const Request& request) {
  const std::string recipeId = request.Text("recipeId");
  const int64_t count = request.Int("count");
  const std::string type = request.Text("forgeType", "normal");
  // DrawQuality would treat an unknown type as normal, so it has to be refused here.
  if (type != "normal" && type != "prem" && type != "top") throw GameHandlers::BadField("forgeType");
  const auto design = ForgeDesign::Get();
  const Recipe* recipe = design->Find(recipeId);
  // The range limits the insert loop and keeps the price products below small. An unknown recipe
  // is not refused here but inside the transaction, with the game's own error code.
  if (count < 1 || count > 16) throw GameHandlers::BadField("count");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    const int64_t now = NowMs();
    PlayerStore::Load(t, pid, now);
    ForgeState state = LoadState(t, pid);
    // The null test must come first, since Offered and the checks after it dereference the recipe.
    if (!recipe || !Offered(t, pid, *recipe)) {
      err = "ERROR_FORGE_NOT_AVAILABLE";
      return;
    }
    if (design->Level(state.exp) < recipe->furnaceLevel) {
      err = "ERROR_FORGE_LEVEL_NOT_AVAILABLE";
      return;
    }
    // With 3 slots, none bought and 2 requests stored, a count of 1 fits (3 is not above 3) and a
    // count of 2 is refused. The whole batch must fit; it is never forged in part.
    if (static_cast<int64_t>(Requests(t, pid).size()) + count > design->Slots(state.exp) + BoughtSlots(t, pid, *design)) {
      err = "ERROR_FORGE_NOT_AVAILABLE";
      return;
    }
    auto held = [&](const std::string& item) { return HeldItem(t, pid, item); };
    // The price covers the whole batch: 3 forgings at 500 coins need 1500 held.
    if (held(kCoin) < count * recipe->coin) {
      err = "ERROR_COIN_NOT_ENOUGH";
      return;
    }
    for (const auto& m : recipe->materials)
      if (held(m.first) < count * m.second) {
        err = "ERROR_MATERIAL_NOT_ENOUGH";
        return;
      }
    // Premium and top forging pay their shorter time in dust.
    const std::string dust = type == "prem" ? design->PremiumDustItem(recipe->rarity) : design->topDustItem;
    // With a premium cost of 3, two premium forgings take 6 dust. A normal forge costs 0, so the
    // dust item chosen above goes unused and neither the check nor the spending below runs.
    const int64_t dustCost = type == "prem" ? count * design->premiumDustCost : type == "top" ? count * design->topDustCost : 0;
    if (dustCost > 0 && held(dust) < dustCost) {
      err = "ERROR_MATERIAL_NOT_ENOUGH";
      return;
    }
    // Collects each item as it stands after its change, so that the reply lists only what the
    // forge touched. Spending is an AddItem with a negative amount.
    std::vector<PlayerStore::Item> changed;
    PlayerStore::Item item;
    if (dustCost > 0) {
      PlayerStore::AddItem(t, pid, dust, "item", static_cast<int32_t>(-dustCost), &item);
      changed.push_back(item);
    }
    PlayerStore::AddItem(t, pid, kCoin, "item", static_cast<int32_t>(-count * recipe->coin), &item);
    changed.push_back(item);
    for (const auto& m : recipe->materials) {
      PlayerStore::AddItem(t, pid, m.first, "item", static_cast<int32_t>(-count * m.second), &item);
      changed.push_back(item);
    }
    Json ids = Json::array(), requests = Json::array();
    // Every forging in the batch gets its own id and its own quality draw, but all share one start
    // time and one duration, so they end together. The quality is fixed here and not at redeem.
    for (int64_t i = 0; i < count; ++i) {
      Running r{std::to_string(state.nextId++), recipe->id, type, now, ForgeDesign::TimeOf(*recipe, type), DrawQuality(type)};
      t.Prepare(
           "INSERT INTO user_forge_requests (player_id, request_id, recipe_id, forge_type, time_start, time_need, quality) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, pid)
          .Bind(2, r.id)
          .Bind(3, r.recipeId)
          .Bind(4, r.forgeType)
          .Bind(5, r.timeStart)
          .Bind(6, r.timeNeed)
          .Bind(7, int64_t{r.quality})
          .Run();
      ids.push_back(r.id);
      requests.push_back(RequestJson(r));
    }
    // Saves the advanced next id. Without this the next forge would hand out the same ids again
    // and collide with the stored requests on the primary key.
    StoreState(t, pid, state);
    // Boost passes the magic bar balances where this call has -1; forging spends no bars.
    json = WithSections(Json{{"mess", {{"requestIds", ids}}}, {"_forge", {{"request", requests}}}},
                        {{"_inventory", PlayerStore::InventorySection(changed, -1, -1, false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// Redeems the named requests of the player, all or none: every id must name a request that has
// ended. The weapons go to the weapon inventory, the experience and summaries to the forge.
Reply RedeemAll(const Request& request, const std::vector<std::string>& ids, bool several) {
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    const int64_t now = NowMs();
    PlayerStore::Load(t, pid, now);
    ForgeState state = LoadState(t, pid);
    // Lookup by id for the check loop. Each chosen request is erased from the map, so an id named
    // twice would fail the second time as already collected.
    std::map<std::string, Running> running;
    for (auto& r : Requests(t, pid)) running.emplace(r.id, r);
    std::vector<Running> chosen;
    // This loop only checks and collects. Nothing is redeemed until every id has passed, which is
    // what makes the redeem all or none.
    for (const auto& id : ids) {
      auto it = running.find(id);
      if (it == running.end()) {
        err = "ERROR_FORGE_COLLECTED";
        return;
      }
      if (!it->second.Ended(now)) {
        err = "ERROR_FORGE_NOT_COMPLETE";
        return;
      }
      chosen.push_back(it->second);
      running.erase(it);
    }
    // Loaded before the loop so that several requests of one recipe add to the same running
    // totals: two redeemed on top of a count of 5 give 7 in one write.
    std::map<std::string, Summary> summaries;
    for (auto& s : Summaries(t, pid)) summaries.emplace(s.recipeId, s);
    Json results = Json::array(), removed = Json::array();
    std::vector<UnitStore::Weapon> weapons;
    std::set<std::string> touched;
    for (const auto& r : chosen) {
      // A request may outlive its recipe in the design data. It can still be redeemed then, with
      // the recipe id standing in as the product.
      const Recipe* recipe = ForgeDesign::Get()->Find(r.recipeId);
      const std::string product = recipe ? recipe->product : r.recipeId;
      UnitStore::Weapon w = UnitStore::AddWeapon(t, pid, product, r.quality);
      weapons.push_back(w);
      // Added in 64 bits and capped, so experience near the top of the 32-bit range stops at
      // INT32_MAX instead of wrapping to a negative number.
      state.exp = static_cast<int32_t>(std::min<int64_t>(int64_t{state.exp} + kRedeemExp, INT32_MAX));
      // For a recipe redeemed for the first time this creates a zeroed summary, which is why the
      // id and product are filled in here.
      Summary& s = summaries[r.recipeId];
      s.recipeId = r.recipeId;
      s.product = product;
      s.count += 1;
      // The clamp keeps a stored quality outside 0 to 4 from indexing past the five counters.
      s.q[std::clamp(r.quality, 0, 4)] += 1;
      touched.insert(r.recipeId);
      t.Prepare("DELETE FROM user_forge_requests WHERE player_id = ? AND request_id = ?").Bind(1, pid).Bind(2, r.id).Run();
      removed.push_back({{"id", r.id}});
      results.push_back({{"weaponInvId", w.invId}, {"gainForgeExp", Json::array({{{"eventName", "Forge"}, {"exp", kRedeemExp}}})}});
    }
    Json summaryJson = Json::array();
    // A set, so a recipe redeemed several times is written and sent once, with its final counts.
    for (const auto& id : touched) {
      const Summary& s = summaries[id];
      // REPLACE discards the old row, so every column must be bound, including counts that didn't
      // change.
      t.Prepare(
           "INSERT OR REPLACE INTO user_forge_summaries (player_id, recipe_id, product, count, q0, q1, q2, q3, q4) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, pid)
          .Bind(2, s.recipeId)
          .Bind(3, s.product)
          .Bind(4, int64_t{s.count})
          .Bind(5, int64_t{s.q[0]})
          .Bind(6, int64_t{s.q[1]})
          .Bind(7, int64_t{s.q[2]})
          .Bind(8, int64_t{s.q[3]})
          .Bind(9, int64_t{s.q[4]})
          .Run();
      summaryJson.push_back(SummaryJson(s));
    }
    StoreState(t, pid, state);
    // A single redeem answers with the result object itself, a multiple one with a list under
    // "result". An empty id list passes all checks and gives an empty list.
    Json mess = several ? Json{{"result", results}} : (results.empty() ? Json::object() : results[0]);
    json = WithSections(
        Json{{"mess", mess}, {"_forge", {{"requestRemove", removed}, {"forgeExp", state.exp}, {"summary", summaryJson}}}},
        {{"_weapon", UnitStore::WeaponSection(weapons, {}, false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply Redeem(const Request& request) { return RedeemAll(request, {request.Text("requestId")}, false); }

// The field holds a JSON array as text, such as ["7","8"], and each id must be a string.
Reply RedeemMultiple(const Request& request) {
  // The last argument turns parse exceptions off. Malformed text gives a discarded value, which is
  // not an array and so is refused by the next check.
  Json ids = Json::parse(request.Text("requestId"), nullptr, false);
  if (!ids.is_array() || ids.size() > kMaxRedeem) throw GameHandlers::BadField("requestId");
  std::vector<std::string> wanted;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!id.is_string()) throw GameHandlers::BadField("requestId");
    // Keeps the first mention of each id, in order: "7", "7", "8" becomes "7", "8". Without this a
    // repeated id would make RedeemAll refuse the whole list.
    if (seen.insert(id.get<std::string>()).second) wanted.push_back(id.get<std::string>());
  }
  return RedeemAll(request, wanted, true);
}

// Finishes a running request now for 3 magic bars a started minute of its remaining time. The
// client's count was taken a moment earlier and may be higher; it must not be lower.
Reply Boost(const Request& request) {
  const std::string id = request.Text("requestId");
  const int64_t offered = request.Int("boostMagicBarCount");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    const int64_t now = NowMs();
    PlayerStore::Load(t, pid, now);
    LoadState(t, pid);
    // A copy, not a view of the row, so the new duration must be set on it for the reply and also
    // written to the table.
    std::optional<Running> found;
    for (auto& r : Requests(t, pid))
      if (r.id == id) found = r;
    if (!found) {
      err = "ERROR_FORGE_COLLECTED";
      return;
    }
    // An ended request is still in the table but has no time left to buy.
    if (found->Ended(now)) {
      err = "ERROR_FORGE_NOT_AVAILABLE";
      return;
    }
    const float minutes = static_cast<float>(static_cast<double>(found->timeStart + found->timeNeed - now) / 60000.0);
    // Rounding up happens after multiplying by 3, so 45 minutes cost 135 bars, and 10 minutes 30
    // seconds cost 31.5, rounded up to 32. At the exact end, when Ended is still false, the cost
    // is 0.
    const int32_t need = std::max(static_cast<int32_t>(std::ceil(3.0f * minutes)), 0);
    // The order matters: bars are spent only once the client's count covers the need. The player
    // pays the server's figure, not the higher one offered.
    if (offered < need || !PlayerStore::SpendMagicBars(t, pid, need)) {
      err = "ERROR_MAGIC_BAR_NOT_ENOUGH";
      return;
    }
    // Ended two seconds ago: the client reads the server's time a second behind, and its clock
    // may lag a little more; it should see the request done as soon as the reply is merged.
    found->timeNeed = std::max<int64_t>(now - 2000 - found->timeStart, 0);
    // Only the duration changes; the start stays. A request begun 10 minutes ago gets 600000 -
    // 2000 = 598000 ms, and one begun less than two seconds ago gets 0 rather than a negative
    // duration.
    t.Prepare("UPDATE user_forge_requests SET time_need = ? WHERE player_id = ? AND request_id = ?")
        .Bind(1, found->timeNeed)
        .Bind(2, pid)
        .Bind(3, id)
        .Run();
    // The balances are read after the spending, so the reply shows what is left.
    json = WithSections(Json{{"mess", Json::object()}, {"_forge", {{"request", Json::array({RequestJson(*found)})}}}},
                        {{"_inventory", PlayerStore::InventorySection({}, PlayerStore::MagicBars(t, pid, false),
                                                                      PlayerStore::MagicBars(t, pid, true), false)}});
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

// Gives other parts of the server the same section that fetch sends. The transaction must be a
// writing one, since the player's forge row may be created on the way.
std::string ForgeStore::WholeSection(GameDatabase::Transaction& t, int64_t playerId) {
  return WholeForgeSection(t, playerId).dump();
}

// Each line ties a request path to its handler. The two redeem paths read the same field
// differently: API_redeem takes one id as plain text, API_redeem2 a JSON array of ids.
SERVER_GAME_HANDLER("UserForge/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserForge/API_forge", StartForge);
SERVER_GAME_HANDLER("UserForge/API_redeem", Redeem);
SERVER_GAME_HANDLER("UserForge/API_redeem2", RedeemMultiple);
SERVER_GAME_HANDLER("UserForge/API_boost", Boost);

}  // namespace server
