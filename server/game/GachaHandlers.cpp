// The "UserGacha" module of the local game server: the pool list, draws paid with the pool's
// tickets, each player's last draw per pool and the shared history of the rarest draws. The
// server draws; a draw on a pool that is closed or unknown, with a count no button offers, or
// without the tickets it costs, gets its error code and changes nothing.
#include <chrono>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/LotteryPools.h"
#include "server/game/PlayerStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;

// The number of a player's gacha_draws rows is also the index of its next draw (see Draw), so
// deleting rows would make indexes repeat. gacha_free_draws keeps one row per player and pool, the
// latest free draw.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS gacha_draws (
  player_id INTEGER NOT NULL REFERENCES players(id), pool_id TEXT NOT NULL, item_id TEXT NOT NULL,
  tier INTEGER NOT NULL, time_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS gacha_draws_player ON gacha_draws (player_id);
CREATE TABLE IF NOT EXISTS gacha_free_draws (
  player_id INTEGER NOT NULL REFERENCES players(id), pool_id TEXT NOT NULL, time_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, pool_id));
)");

// The limit holds separately for unit pools and weapon pools, since each kind counts in its own
// daily flag below.
constexpr int32_t kMaxDailyGacha = 35;
constexpr int32_t kMaxBreakLevel = 10;
constexpr const char* kUnitDailyFlag = "_Flag_UnitGacha_count";
constexpr const char* kWeaponDailyFlag = "_Flag_WeaponGacha_Count";
constexpr const char* kTradeCoin = "_Item_ZCoin";
constexpr const char* kBreakItem = "_Item_Break";
constexpr int32_t kHistoryLength = 20;

// The pieces of a unit's own weapon blueprint a repeated copy brings at the break level it had
// before: the raising table's count, and the full hundred once the unit is fully broken.
int32_t GachaBlueprintPieces(int32_t breakLevelBefore) {
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  if (breakLevelBefore < 0) return 0;
  // The table's own length decides where the full hundred begins, not kMaxBreakLevel; this test
  // also keeps the index below in range.
  if (breakLevelBefore >= static_cast<int32_t>(std::size(Unit::NextWeaponFragFromBreakLevel))) return 100;
  return Unit::NextWeaponFragFromBreakLevel[breakLevelBefore];
}

// 00:00 of the server's calendar day holding the moment: the server's zone is UTC+8 all year.
int64_t DayStartMs(int64_t nowMs) {
  constexpr int64_t kDayMs = 24LL * 3600 * 1000, kZoneMs = 8LL * 3600 * 1000;
  const int64_t local = nowMs + kZoneMs;
  // Division truncates toward zero, so negative times need the second form to round down. For
  // nowMs = 100000000, local is 128800000, day is 1 and the result is 57600000, which is 16:00 UTC
  // or midnight at UTC+8. For local = -1 the day is -1, where plain division would give 0.
  const int64_t day = local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
  return day * kDayMs - kZoneMs;
}

bool HasFreeDraw(const std::string& poolId) { return poolId == "gpUnit" || poolId == "gpWeapon"; }

// None means the player has never taken a free draw from this pool.
std::optional<int64_t> LastFreeDrawMs(GameDatabase::Transaction& t, int64_t playerId, const std::string& poolId) {
  auto q = t.Prepare("SELECT time_ms FROM gacha_free_draws WHERE player_id = ? AND pool_id = ?");
  q.Bind(1, playerId).Bind(2, poolId);
  if (q.Step()) return q.Int(0);
  return std::nullopt;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply Info(const Request&) {
  const int64_t now = NowMs();
  std::string list = "[";
  for (const auto& pool : LotteryPools::All(now)) {
    if (!pool.OpenAt(now)) continue;
    // A size above 1 means a pool already follows the opening bracket, so skipped pools leave no
    // stray comma.
    if (list.size() > 1) list += ',';
    list += LotteryPools::ToJson(pool);
  }
  list += ']';
  return Reply::Ok(R"({"mess":{"maxDailyGacha":)" + std::to_string(kMaxDailyGacha) + R"(,"gachaList":)" + list + "}}");
}

// Settles pool, opening time and count before the transaction, then the day's limit and the
// payment inside it, and only then draws. Every refusal thus comes before the first ticket is
// spent or the first draw is recorded; a new check belongs ahead of the payment too.
Reply Draw(const Request& request) {
  const std::string poolId = request.Text("gachaId");
  const int64_t count = request.Int("count");
  // One reading of the clock serves the whole request, so the opening check, the day's limit, the
  // free draw and the stored times agree even when midnight passes meanwhile.
  const int64_t now = NowMs();
  std::optional<LotteryPools::Pool> pool;
  for (auto& p : LotteryPools::All(now))
    if (p.poolId == poolId) pool = std::move(p);
  if (!pool) return Reply::Error("ERROR_GACHA_NOT_FOUND");
  if (!pool->OpenAt(now)) return Reply::Error("ERROR_GACHA_CLOSED");
  // Points into pool->prices, so pool must stay in place and unchanged while price is in use.
  const LotteryPools::Price* price = nullptr;
  for (const auto& p : pool->prices)
    if (p.count == count) price = &p;
  // This match is the only check on count: a number passes only if the pool lists a price for
  // exactly that many draws.
  if (!price) return Reply::Error("ERROR_BAD_FIELD");

  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    UnitStore::EnsureStarting(t, pid, now / 1000);
    // The day's draws first: a refused draw changes nothing.
    const bool weaponPool = pool->itemType == "weapon";
    const char* dailyFlag = weaponPool ? kWeaponDailyFlag : kUnitDailyFlag;
    // With 25 draws counted today, ten more make 35 and pass; with 30 they make 40 and are
    // refused. It runs before the free draw is marked, so a refusal does not use that up.
    if (PlayerStore::DailyQuantity(t, pid, dailyFlag, "flag", now) + count > kMaxDailyGacha) {
      reply = Reply::Error("ERROR_GACHA_TIMES_NOT_ENOUGH");
      return;
    }
    std::vector<PlayerStore::Item> changedItems;
    const std::optional<int64_t> lastFree = LastFreeDrawMs(t, pid, poolId);
    // A single draw is free without being asked for, once per server day and pool: a last free
    // draw at 23:59 lets the next one be free at 00:00. Larger counts always cost tickets.
    const bool free = count == 1 && HasFreeDraw(poolId) && (!lastFree || *lastFree < DayStartMs(now));
    if (free) {
      t.Prepare("INSERT OR REPLACE INTO gacha_free_draws (player_id, pool_id, time_ms) VALUES (?, ?, ?)")
          .Bind(1, pid)
          .Bind(2, poolId)
          .Bind(3, now)
          .Run();
    } else {
      PlayerStore::Item ticket;
      // The price is taken as a negative amount; a false result means the player holds too few
      // tickets.
      if (!PlayerStore::AddItem(t, pid, price->itemId, "item", -price->quantity, &ticket)) {
        reply = Reply::Error("ERROR_ITEM_NOT_ENOUGH");
        return;
      }
      changedItems.push_back(ticket);
    }
    // Free draws count toward the day's limit as well as paid ones.
    changedItems.push_back(PlayerStore::AddDaily(t, pid, dailyFlag, "flag", static_cast<int32_t>(count), now));
    // The step-up event counts the pool's draws in its own flag.
    const auto param = nlohmann::json::parse(pool->paramJson, nullptr, false);
    // The parse does not throw: text that is no JSON gives a value that is no object, and the draw
    // goes on without a step count.
    if (param.is_object() && param.contains("GachaEventData") && param["GachaEventData"].is_object()) {
      const auto& event = param["GachaEventData"];
      if (event.contains("StepFlagId") && event["StepFlagId"].is_string()) {
        PlayerStore::Item step;
        PlayerStore::AddItem(t, pid, event["StepFlagId"].get<std::string>(), "flag", static_cast<int32_t>(count), &step);
        changedItems.push_back(step);
      }
    }
    auto q = t.Prepare("SELECT COUNT(*) FROM gacha_draws WHERE player_id = ?");
    q.Bind(1, pid);
    // Counts the player's draws over all pools, read before the loop adds its own rows. With 12
    // rows stored, a ten-draw uses indexes 12 to 21, and the next request starts at 22.
    const int64_t before = q.Step() ? q.Int(0) : 0;

    nlohmann::json units = nlohmann::json::array(), itemGet = nlohmann::json::array();
    std::vector<UnitStore::Unit> changedUnits;
    std::vector<UnitStore::Weapon> newWeapons;
    for (int64_t i = 0; i < count; ++i) {
      const auto outcome = LotteryPools::Draw(*pool, pid, before + i);
      t.Prepare("INSERT INTO gacha_draws (player_id, pool_id, item_id, tier, time_ms) VALUES (?, ?, ?, ?, ?)")
          .Bind(1, pid)
          .Bind(2, poolId)
          .Bind(3, outcome.itemId)
          .Bind(4, static_cast<int64_t>(outcome.tier))
          .Bind(5, now)
          .Run();
      // Each weapon drawn is added as a new one, with no merging of copies. units stays empty
      // here, so the trade coin step below is passed over.
      if (pool->itemType == "weapon") {
        newWeapons.push_back(UnitStore::AddWeapon(t, pid, outcome.itemId, 1));
        itemGet.push_back(outcome.itemId);
        continue;
      }
      std::optional<UnitStore::Unit> held;
      // The units are read again for each draw, so a unit gained earlier in this request counts as
      // held: its second copy raises the break level instead of adding it twice.
      for (const auto& u : UnitStore::Units(t, pid))
        if (u.unitId == outcome.itemId) held = u;
      nlohmann::json data = {{"unitId", outcome.itemId}, {"maxBreakItem", 0}};
      if (!held) {
        held = UnitStore::AddUnit(t, pid, outcome.itemId, now / 1000);
        data["fromBreakLevel"] = 0;
        data["toBreakLevel"] = 0;
        data["isNew"] = true;
      } else {
        data["fromBreakLevel"] = held->breakLevel;
        data["isNew"] = false;
        // The result list shows these pieces beside every repeated unit: they are granted here.
        const RaisingDesign::UnitRow* row = RaisingDesign::Get()->Unit(outcome.itemId);
        // Taken before the break level goes up: a copy drawn at level 3 brings the pieces of table
        // entry 3 and then moves the unit to level 4.
        const int32_t pieces = GachaBlueprintPieces(held->breakLevel);
        if (row && !row->blueprint.empty() && pieces > 0) {
          PlayerStore::Item blueprint;
          PlayerStore::AddItem(t, pid, row->blueprint, "item", pieces, &blueprint);
          // An entry changed by an earlier draw of this request is replaced, so the reply lists it
          // once, with its final quantity.
          std::erase_if(changedItems, [&](const auto& i) { return i.invId == blueprint.invId; });
          changedItems.push_back(blueprint);
        }
        // At level 10 the level stays, so fromBreakLevel and toBreakLevel are both 10 and the copy
        // pays out as a break item.
        if (held->breakLevel < kMaxBreakLevel) {
          ++held->breakLevel;
          UnitStore::StoreUnit(t, pid, *held);
        } else {
          // A fully broken unit's copy becomes a break item.
          data["maxBreakItem"] = 1;
          PlayerStore::Item broken;
          PlayerStore::AddItem(t, pid, kBreakItem, "item", 1, &broken);
          std::erase_if(changedItems, [&](const auto& i) { return i.invId == broken.invId; });
          changedItems.push_back(broken);
        }
        data["toBreakLevel"] = held->breakLevel;
      }
      // As with the items, only the unit's latest state stays in the reply, while units keeps one
      // result for every draw.
      std::erase_if(changedUnits, [&](const auto& u) { return u.invId == held->invId; });
      changedUnits.push_back(*held);
      units.push_back(std::move(data));
    }
    if (!weaponPool && !units.empty()) {
      // One trade coin per unit drawn.
      PlayerStore::Item coin;
      PlayerStore::AddItem(t, pid, kTradeCoin, "item", static_cast<int32_t>(units.size()), &coin);
      changedItems.push_back(coin);
    }
    const int32_t coins = weaponPool ? 0 : static_cast<int32_t>(units.size());
    nlohmann::json out = {
        {"mess", {{"itemGet", std::move(itemGet)}, {"units", std::move(units)}, {"zCoinGet", coins}, {"free", free}}}};
    // The sections come as JSON text and are parsed so that they nest as objects, not as quoted
    // strings. The inventory is always sent because the daily flag has changed.
    out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(changedItems, -1, -1, false));
    if (!changedUnits.empty()) out["_unit"] = nlohmann::json::parse(UnitStore::UnitSection(changedUnits, false));
    if (!newWeapons.empty()) out["_weapon"] = nlohmann::json::parse(UnitStore::WeaponSection(newWeapons, {}, false));
    reply = Reply::Ok(out.dump());
  });
  return reply;
}

Reply UserHistory(const Request& request) {
  // Starts as an object, so a player with no free draws gets {} and not null.
  nlohmann::json mess = nlohmann::json::object();
  request.Read([&](GameDatabase::Transaction& t) {
    // The time of each pool's last free draw: a paid draw does not use up the day's free one.
    auto q = t.Prepare("SELECT pool_id, time_ms FROM gacha_free_draws WHERE player_id = ?");
    q.Bind(1, request.PlayerId());
    while (q.Step()) mess[q.Text(0)] = q.Int(1);
  });
  return Reply::Ok(nlohmann::json{{"mess", std::move(mess)}}.dump());
}

Reply History(const Request& request) {
  nlohmann::json list = nlohmann::json::array();
  request.Read([&](GameDatabase::Transaction& t) {
    // Covers the draws of all players. The left join keeps a draw whose player has no account row,
    // with an empty name. Draws of one request share the same time, so rowid puts the later one
    // first.
    auto q = t.Prepare(
        "SELECT d.item_id, d.time_ms, d.player_id, COALESCE(p.name, '') FROM gacha_draws d "
        "LEFT JOIN user_accounts p ON p.player_id = d.player_id WHERE d.tier = 0 "
        "ORDER BY d.time_ms DESC, d.rowid DESC LIMIT ?");
    q.Bind(1, int64_t{kHistoryLength});
    while (q.Step())
      list.push_back({{"unitId", q.Text(0)},
                      {"time", q.Int(1)},
                      {"user", {{"id", std::to_string(q.Int(2))}, {"name", q.Text(3)}}}});
  });
  return Reply::Ok(nlohmann::json{{"mess", {{"gachaHistory", std::move(list)}}}}.dump());
}

}  // namespace

SERVER_GAME_HANDLER("UserGacha/API_gachaInfo", Info);
SERVER_GAME_HANDLER("UserGacha/API_gacha", Draw);
SERVER_GAME_HANDLER("UserGacha/API_gachaUserHistory", UserHistory);
SERVER_GAME_HANDLER("UserGacha/API_gachaHistory", History);

}  // namespace server
