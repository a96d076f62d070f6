/*
 * Keeps the players' accounts, items and magic bars in the game database and renders them as the
 * JSON sections of replies. The table functions work inside the caller's transaction. Load creates
 * an account with its starting goods the first time a player is seen. Item changes find the row,
 * alter its quantity and write it back through Put under the same inventory id. The exp and
 * stamina functions only compute on an Account in memory, so a caller must Store the account to
 * keep what GainExp changed.
 */
#include "server/game/PlayerStore.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"

namespace server {
namespace {

// An item's period is 0 for lasting stock, 1 for daily and 2 for weekly counts, and a null
// time_end means it has no end. stamina_set_s is in seconds, while the account's other times are
// in milliseconds. Items are keyed by inv_id, so one item_id can have several rows.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_accounts (
  player_id INTEGER PRIMARY KEY REFERENCES players(id),
  name TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, fav_unit TEXT NOT NULL,
  exp INTEGER NOT NULL, stamina INTEGER NOT NULL, stamina_set_s INTEGER NOT NULL, guild INTEGER NOT NULL,
  created_ms INTEGER NOT NULL, last_login_ms INTEGER NOT NULL, last_logout_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_items (
  player_id INTEGER NOT NULL REFERENCES players(id),
  inv_id TEXT NOT NULL, item_id TEXT NOT NULL, type TEXT NOT NULL, period INTEGER NOT NULL,
  quantity INTEGER NOT NULL, time_end INTEGER,
  PRIMARY KEY (player_id, inv_id));
CREATE TABLE IF NOT EXISTS user_magic_bars (
  player_id INTEGER PRIMARY KEY REFERENCES players(id), free INTEGER NOT NULL, paid INTEGER NOT NULL);
)");

// What a new player of the sample game holds.
struct Starting {
  const char* itemId;
  const char* type;
  int32_t quantity;
};
// Given only when Load creates the account, so an entry added here does not reach existing
// players. An entry with quantity 0 still gets its row.
constexpr Starting kStartingItems[] = {
    {"_Item_GCoin_001", "item", 10000}, {"_Item_Herb", "item", 5},         {"_Item_Iron", "item", 5},
    {"_Item_StaminaPotion_001", "item", 3}, {"_Item_Title_Hero", "item", 1}, {"_Item_FriendPoint", "item", 0},
    // The title every account wears at first, so that the title list holds it beside the others.
    {"_Item_Ttl_Default", "item", 1},
    // Enough for a first forge request, and the blueprint of the repair recipe.
    {"_Item_Crystal", "item", 1}, {"_Item_Blueprint_Gwen", "item", 1},
};
constexpr int32_t kStartingMagicBarFree = 300;

// The indexes follow the order of kAccountColumns and count from 0, while the binds in Store count
// from 1. A new column has to be added in all three places.
PlayerStore::Account ReadAccount(GameDatabase::Statement& q) {
  PlayerStore::Account a;
  a.playerId = q.Int(0);
  a.name = q.Text(1);
  a.title = q.Text(2);
  a.message = q.Text(3);
  a.favUnit = q.Text(4);
  a.exp = static_cast<int32_t>(q.Int(5));
  a.stamina = static_cast<int32_t>(q.Int(6));
  a.staminaSetS = q.Int(7);
  a.guild = static_cast<int32_t>(q.Int(8));
  a.createdMs = q.Int(9);
  a.lastLoginMs = q.Int(10);
  a.lastLogoutMs = q.Int(11);
  return a;
}

const char* kAccountColumns =
    "player_id, name, title, message, fav_unit, exp, stamina, stamina_set_s, guild, created_ms, last_login_ms, "
    "last_logout_ms";

}  // namespace

std::optional<PlayerStore::Account> PlayerStore::Find(GameDatabase::Transaction& t, int64_t playerId) {
  auto q = t.Prepare(std::string("SELECT ") + kAccountColumns + " FROM user_accounts WHERE player_id = ?");
  q.Bind(1, playerId);
  if (!q.Step()) return std::nullopt;
  return ReadAccount(q);
}

// Replaces the whole row, so the account passed in must come from a fresh Find or Load; an older
// copy would undo changes made to other fields since.
void PlayerStore::Store(GameDatabase::Transaction& t, const Account& a) {
  t.Prepare(std::string("INSERT OR REPLACE INTO user_accounts (") + kAccountColumns +
            ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, a.playerId)
      .Bind(2, a.name)
      .Bind(3, a.title)
      .Bind(4, a.message)
      .Bind(5, a.favUnit)
      .Bind(6, int64_t{a.exp})
      .Bind(7, int64_t{a.stamina})
      .Bind(8, a.staminaSetS)
      .Bind(9, int64_t{a.guild})
      .Bind(10, a.createdMs)
      .Bind(11, a.lastLoginMs)
      .Bind(12, a.lastLogoutMs)
      .Run();
}

PlayerStore::Account PlayerStore::Load(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs, bool* isNew) {
  if (auto found = Find(t, playerId)) {
    if (isNew) *isNew = false;
    return *found;
  }
  Account a;
  a.playerId = playerId;
  a.exp = 0;
  a.createdMs = nowMs;
  a.staminaSetS = nowMs / 1000;
  // StaminaMax derives the level from exp, so exp has to be set before this. A new player starts
  // with full stamina.
  a.stamina = StaminaMax(a);
  Store(t, a);
  // The empty inventory id lets Put number the rows: player 7 without items gets inv7_1 to inv7_9.
  for (const auto& s : kStartingItems) Put(t, playerId, Item{"", s.itemId, s.type, 0, s.quantity, std::nullopt});
  t.Prepare("INSERT OR REPLACE INTO user_magic_bars (player_id, free, paid) VALUES (?, ?, 0)")
      .Bind(1, playerId)
      .Bind(2, int64_t{kStartingMagicBarFree})
      .Run();
  if (isNew) *isNew = true;
  return a;
}

// Returns rows of all periods, including daily ones whose time has ended. The order is that of
// first insertion, because Put updates a row in place and its rowid stays.
std::vector<PlayerStore::Item> PlayerStore::Items(GameDatabase::Transaction& t, int64_t playerId) {
  std::vector<Item> out;
  auto q = t.Prepare(
      "SELECT inv_id, item_id, type, period, quantity, time_end FROM user_items WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, playerId);
  while (q.Step()) {
    Item item{q.Text(0), q.Text(1), q.Text(2), static_cast<int32_t>(q.Int(3)), static_cast<int32_t>(q.Int(4)), std::nullopt};
    if (!q.IsNull(5)) item.timeEnd = q.Int(5);
    out.push_back(std::move(item));
  }
  return out;
}

// Looks at lasting stock only (period 0), so a daily count under the same id is not found here. Of
// several rows the newest wins. A row with quantity 0 is still returned, so callers must check the
// quantity as well.
std::optional<PlayerStore::Item> PlayerStore::FindItem(GameDatabase::Transaction& t, int64_t playerId,
                                                       const std::string& itemId, const std::string& type) {
  auto q = t.Prepare(
      "SELECT inv_id, item_id, type, period, quantity, time_end FROM user_items "
      "WHERE player_id = ? AND item_id = ? AND type = ? AND period = 0 ORDER BY rowid DESC LIMIT 1");
  q.Bind(1, playerId).Bind(2, itemId).Bind(3, type);
  if (!q.Step()) return std::nullopt;
  Item item{q.Text(0), q.Text(1), q.Text(2), static_cast<int32_t>(q.Int(3)), static_cast<int32_t>(q.Int(4)), std::nullopt};
  if (!q.IsNull(5)) item.timeEnd = q.Int(5);
  return item;
}

// With an inventory id that exists, only the quantity and the end time change; the row keeps its
// item id, type and period. The returned item carries the id that was assigned, which replies
// need.
PlayerStore::Item PlayerStore::Put(GameDatabase::Transaction& t, int64_t playerId, Item item) {
  if (item.invId.empty()) {
    auto q = t.Prepare("SELECT COUNT(*) FROM user_items WHERE player_id = ?");
    q.Bind(1, playerId);
    int64_t n = q.Step() ? q.Int(0) : 0;
    // A player 7 with nine rows gets inv7_10. The number comes from the row count, so spent items
    // must stay as rows with quantity 0: if rows were removed, a later number could meet an id
    // still in use and overwrite that item.
    item.invId = "inv" + std::to_string(playerId) + "_" + std::to_string(n + 1);
  }
  auto s = t.Prepare(
      "INSERT INTO user_items (player_id, inv_id, item_id, type, period, quantity, time_end) VALUES (?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (player_id, inv_id) DO UPDATE SET quantity = excluded.quantity, time_end = excluded.time_end");
  s.Bind(1, playerId).Bind(2, item.invId).Bind(3, item.itemId).Bind(4, item.type).Bind(5, int64_t{item.period});
  s.Bind(6, int64_t{item.quantity});
  if (item.timeEnd)
    s.Bind(7, *item.timeEnd);
  else
    s.BindNull(7);
  s.Run();
  return item;
}

int32_t PlayerStore::StaminaMax(const Account& account) {
  return CPlayerInfo::CAccountInfo_Self::StaminaMaxFromUserLevel(CPlayerInfo::GetAccountLevelFromTotalExp(account.exp));
}

// Adds exp up to the total of maxAccountLevel and returns what was really gained. A level below 1
// leaves only the int32 limit, and negative exp counts as 0. With 900 exp and a cap of 1000, a
// gain of 300 ends at 1000 and returns 100. An account already above the cap keeps its exp and
// gains 0.
int64_t PlayerStore::GainExp(Account& account, int64_t exp, int32_t maxAccountLevel, int64_t nowS) {
  const int64_t maxExp = maxAccountLevel >= 1 ? CPlayerInfo::GetTotalExplFromAccountLevel(maxAccountLevel)
                                              : int64_t{std::numeric_limits<int32_t>::max()};
  const int64_t total = std::clamp<int64_t>(int64_t{account.exp} + std::max<int64_t>(exp, 0), account.exp,
                                            std::max<int64_t>(maxExp, account.exp));
  const int32_t levelBefore = CPlayerInfo::GetAccountLevelFromTotalExp(account.exp);
  const int32_t levelAfter = CPlayerInfo::GetAccountLevelFromTotalExp(static_cast<int32_t>(total));
  if (levelAfter > levelBefore) {
    int64_t restored = 0;
    // Each level passed gives its own full stamina: going from level 3 to 5 adds the maximum of
    // level 4 and that of level 5.
    for (int32_t level = levelBefore + 1; level <= levelAfter; ++level)
      restored += CPlayerInfo::CAccountInfo_Self::StaminaMaxFromUserLevel(level);
    // StaminaNow has to run while exp still holds the old value, so that regrowth is capped by the
    // old level's maximum. The sum may exceed the new maximum. Moving staminaSetS to now keeps the
    // same seconds from being counted again.
    account.stamina = static_cast<int32_t>(
        std::min<int64_t>(int64_t{StaminaNow(account, nowS)} + restored, std::numeric_limits<int32_t>::max()));
    account.staminaSetS = nowS;
  }
  const int64_t gained = total - account.exp;
  account.exp = static_cast<int32_t>(total);
  return gained;
}

// One point returns every 3 seconds up to the maximum: 10 stored 20 seconds ago gives 10 + 6 = 16.
// Stamina above the maximum stays as it is and does not grow. A set time in the future counts as
// no time passed.
int32_t PlayerStore::StaminaNow(const Account& account, int64_t nowS) {
  const int32_t max = StaminaMax(account);
  if (account.stamina >= max) return account.stamina;
  const int64_t regained = std::max<int64_t>(nowS - account.staminaSetS, 0) / 3;
  return static_cast<int32_t>(std::min<int64_t>(account.stamina + regained, max));
}

int32_t PlayerStore::MagicBars(GameDatabase::Transaction& t, int64_t playerId, bool paid) {
  auto q = t.Prepare(paid ? "SELECT paid FROM user_magic_bars WHERE player_id = ?"
                          : "SELECT free FROM user_magic_bars WHERE player_id = ?");
  q.Bind(1, playerId);
  return q.Step() ? static_cast<int32_t>(q.Int(0)) : 0;
}

// Takes free bars first and paid ones for the rest: with 300 free and 50 paid, spending 320 leaves
// 0 and 30. A negative amount, or one above both together, returns false and writes nothing.
bool PlayerStore::SpendMagicBars(GameDatabase::Transaction& t, int64_t playerId, int32_t amount) {
  if (amount < 0) return false;
  // Held as int64 so that the sum of both counts cannot overflow.
  const int64_t free = MagicBars(t, playerId, false), paid = MagicBars(t, playerId, true);
  if (free + paid < amount) return false;
  const int64_t fromFree = std::min<int64_t>(free, amount);
  t.Prepare("UPDATE user_magic_bars SET free = ?, paid = ? WHERE player_id = ?")
      .Bind(1, free - fromFree)
      .Bind(2, paid - (amount - fromFree))
      .Bind(3, playerId)
      .Run();
  return true;
}

void PlayerStore::AddMagicBars(GameDatabase::Transaction& t, int64_t playerId, int32_t free, int32_t paid) {
  // In the update part the bare names are the stored counts and "excluded" holds the new ones, so
  // an existing row is added to, not replaced.
  t.Prepare("INSERT INTO user_magic_bars (player_id, free, paid) VALUES (?, ?, ?) "
            "ON CONFLICT (player_id) DO UPDATE SET free = free + excluded.free, paid = paid + excluded.paid")
      .Bind(1, playerId)
      .Bind(2, int64_t{free})
      .Bind(3, int64_t{paid})
      .Run();
}

// A negative count spends. When the total would fall below 0 or pass the int32 limit, it returns
// false, writes nothing and leaves out untouched: holding 5, a count of -6 is refused. Spending
// everything keeps the row at 0.
bool PlayerStore::AddItem(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                          const std::string& type, int32_t count, Item* out) {
  Item item = FindItem(t, playerId, itemId, type).value_or(Item{"", itemId, type, 0, 0, std::nullopt});
  const int64_t total = int64_t{item.quantity} + count;
  if (total < 0 || total > INT32_MAX) return false;
  item.quantity = static_cast<int32_t>(total);
  item = Put(t, playerId, item);
  if (out) *out = item;
  return true;
}

// The game day turns at 04:00 in UTC+8, which is 20:00 UTC. For nowMs 0, 08:00 server time, since
// is 4 hours and day is 0, so the result is 20 hours: the next 04:00. The moment of the turn
// itself already belongs to the new day.
int64_t PlayerStore::GameDayEndMs(int64_t nowMs) {
  // The server answers its times in "Asia/Shanghai" (UTC+8, no daylight saving).
  constexpr int64_t kDayMs = 24LL * 3600 * 1000, kTurnMs = (4LL - 8LL) * 3600 * 1000;
  const int64_t since = nowMs - kTurnMs;
  // C++ division rounds toward zero, so times before the first turn need this form to round down:
  // since = -1 gives day -1 instead of 0.
  const int64_t day = since >= 0 ? since / kDayMs : (since - kDayMs + 1) / kDayMs;
  return (day + 1) * kDayMs + kTurnMs;
}

namespace {
// Returns the newest daily row even when its day is over; both callers compare timeEnd themselves.
std::optional<PlayerStore::Item> Today(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                                       const std::string& type) {
  auto q = t.Prepare(
      "SELECT inv_id, item_id, type, period, quantity, time_end FROM user_items "
      "WHERE player_id = ? AND item_id = ? AND type = ? AND period = 1 ORDER BY rowid DESC LIMIT 1");
  q.Bind(1, playerId).Bind(2, itemId).Bind(3, type);
  if (!q.Step()) return std::nullopt;
  PlayerStore::Item item{q.Text(0), q.Text(1), q.Text(2), 1, static_cast<int32_t>(q.Int(4)), std::nullopt};
  if (!q.IsNull(5)) item.timeEnd = q.Int(5);
  return item;
}
}  // namespace

// Nothing resets the rows when the day turns. A row whose end is reached just reads as 0 from that
// millisecond on.
int32_t PlayerStore::DailyQuantity(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                                   const std::string& type, int64_t nowMs) {
  auto item = Today(t, playerId, itemId, type);
  return item && item->timeEnd && nowMs < *item->timeEnd ? item->quantity : 0;
}

// Reuses the row of an earlier day, so a daily item keeps one inventory id. A count left from an
// ended day is dropped first: 3 from yesterday plus 1 gives 1. Unlike AddItem, a result out of
// range is clamped, not refused.
PlayerStore::Item PlayerStore::AddDaily(GameDatabase::Transaction& t, int64_t playerId, const std::string& itemId,
                                        const std::string& type, int32_t count, int64_t nowMs) {
  Item item = Today(t, playerId, itemId, type).value_or(Item{"", itemId, type, 1, 0, std::nullopt});
  if (!item.timeEnd || nowMs >= *item.timeEnd) item.quantity = 0;
  item.quantity = static_cast<int32_t>(std::clamp<int64_t>(int64_t{item.quantity} + count, 0, INT32_MAX));
  item.timeEnd = GameDayEndMs(nowMs);
  return Put(t, playerId, item);
}

// Stamina goes out as stored, together with its set time in seconds, so regrowth since then is not
// included. A logout time of 0 becomes an empty string.
std::string PlayerStore::UserSection(const Account& a, bool clear) {
  nlohmann::json u = {{"id", std::to_string(a.playerId)},
                      {"name", a.name},
                      {"title", a.title},
                      {"message", a.message},
                      {"exp", a.exp},
                      {"stamina", a.stamina},
                      {"staminaSetTime", a.staminaSetS},
                      {"favUnit", a.favUnit},
                      {"favUnitAccessoryIds", nlohmann::json::array()},
                      {"lastLoginTime", std::to_string(a.lastLoginMs)},
                      {"lastLogoutTime", a.lastLogoutMs ? std::to_string(a.lastLogoutMs) : std::string()},
                      {"createdAt", ""},
                      {"guild", a.guild},
                      {"guildRequestList", nlohmann::json::array()},
                      {"param", {{"lifeCard", false}, {"monthCard", "0"}, {"monthBattleCard", "0"}}},
                      {"status", nlohmann::json::array()}};
  if (clear) u["clear"] = true;
  return u.dump();
}

// A negative magic bar count leaves its key out, while 0 is sent. This lets a reply carry only the
// items that changed.
std::string PlayerStore::InventorySection(const std::vector<Item>& items, int32_t magicBarFree, int32_t magicBarPaid,
                                          bool clear) {
  static const char* kPeriods[] = {"inventory", "inventoryDaily", "inventoryWeekly"};
  nlohmann::json section = nlohmann::json::object();
  // With clear, every period lists all four types, even when empty. Without it, only the periods
  // and types of the given items appear.
  for (const char* period : kPeriods)
    if (clear) section[period] = {{"item", nlohmann::json::array()}, {"unit", nlohmann::json::array()},
                                  {"weapon", nlohmann::json::array()}, {"flag", nlohmann::json::array()}};
  for (const auto& item : items) {
    // The period is the index into kPeriods, so other values must not get past this line.
    if (item.period < 0 || item.period > 2) continue;
    nlohmann::json entry = {{"invId", item.invId}, {"itemId", item.itemId}, {"quantity", item.quantity}};
    if (item.timeEnd) entry["timeEnd"] = *item.timeEnd;
    // The first item of a type creates its list here, since push_back turns a null JSON value into
    // an array.
    section[kPeriods[item.period]][item.type].push_back(std::move(entry));
  }
  if (magicBarFree >= 0) section["magicBarFree"] = magicBarFree;
  if (magicBarPaid >= 0) section["magicBarPaid"] = magicBarPaid;
  if (clear) {
    section["clear"] = true;
  }
  return section.dump();
}

}  // namespace server
