// The "UserLoginEvent" module of the local game server: the sample game's login-bonus events, one
// of seven rewards by count of logins ("TIMES") for every player, and the referee's special week
// ("WEEKDAYS", one reward per day of the current game week, Sunday 04:00 to Sunday 04:00 server
// time, and a bonus for all seven) for a player who has entered a referrer's code. A claim gives
// the login-bonus flag of the day (held in the daily inventory until the next game day at 04:00
// UTC), the counted event's next reward and its count (the event's flag, in the regular
// inventory), and today's reward of the week with its day's flag (in the weekly inventory, so it
// ends with the game week), and the bonus once every day's flag is held; a second claim on the
// same game day is refused and changes nothing.
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_login_bonus (
  player_id INTEGER NOT NULL REFERENCES players(id), event_id TEXT NOT NULL, steps INTEGER NOT NULL,
  last_day INTEGER NOT NULL, PRIMARY KEY (player_id, event_id));
)");

constexpr const char* kEventId = "_LoginEvent_Daily7";
constexpr const char* kWeekEventId = "_LoginEvent_Week7";
constexpr const char* kWeekFlagPrefix = "_Flag_Week7_";
// The server's zone (Asia/Shanghai, no daylight saving), in which the game week turns.
constexpr int64_t kZoneOffsetMs = 8LL * 3600 * 1000;
constexpr const char* kBonusFlag = "_Flag_LoginBonus";
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int64_t kRolloverMs = 4LL * 3600 * 1000;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
int64_t GameDay(int64_t ms) { return (ms - kRolloverMs) / kDayMs; }

const Json& Event() {
  static const Json event = [] {
    Json rewards = Json::array();
    for (int day = 1; day <= 7; ++day)
      rewards.push_back({{"items", Json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 100 * day},
                                                 {"isImportant", day == 7}}})}});
    return Json{{"eventId", kEventId},
                {"eventType", "TIMES"},
                {"timeStart", "0"},
                {"timeEnd", "4102444800000"},
                {"param",
                 {{"bannerId", "banner_login_daily"},
                  {"ordering", 1},
                  {"titleLzKey", "LoginEvent.Daily7.Title"},
                  {"displaySet", Json::array({"Guide"})},
                  {"rewards", rewards}}}};
  }();
  return event;
}

// The start of the game week holding ms: Sunday 04:00 in the server's zone (1970-01-04 was a
// Sunday).
int64_t GameWeekStartMs(int64_t ms) {
  const int64_t week = 7 * kDayMs;
  const int64_t origin = 3 * kDayMs + kRolloverMs - kZoneOffsetMs;
  int64_t n = (ms - origin) / week;
  if (ms - origin < 0 && (ms - origin) % week != 0) --n;
  return origin + n * week;
}

Json WeekEvent(int64_t nowMs) {
  const int64_t start = GameWeekStartMs(nowMs);
  Json rewards = Json::array();
  for (int day = 0; day < 7; ++day)
    rewards.push_back({{"items", Json::array({{{"itemId", day == 6 ? "_Item_Crystal" : "_Item_StaminaPotion_001"},
                                               {"type", "item"},
                                               {"quantity", day == 6 ? 5 : 1},
                                               {"isImportant", day == 6}}})}});
  return Json{{"eventId", kWeekEventId},
              {"eventType", "WEEKDAYS"},
              {"timeStart", std::to_string(start)},
              {"timeEnd", std::to_string(start + 7 * kDayMs)},
              {"param",
               {{"bannerId", "banner_login_week"},
                {"ordering", 2},
                {"titleLzKey", "LoginEvent.Week7.Title"},
                {"subtitleLzKey", "LoginEvent.Week7.Subtitle"},
                {"flagPrefix", kWeekFlagPrefix},
                {"displaySet", Json::array({"Guide"})},
                {"rewards", rewards},
                {"bonusReward", {{"items", Json::array({{{"itemId", "_Item_Crystal"}, {"type", "item"}, {"quantity", 10}, {"isImportant", true}}})}}}}}};
}

// Whether the player has entered a referrer's code: the special week is theirs.
bool HasReferrer(GameDatabase::Transaction& t, int64_t playerId) {
  auto q = t.Prepare("SELECT 1 FROM referral_codes WHERE player_id = ? AND referrer_id IS NOT NULL");
  q.Bind(1, playerId);
  return q.Step();
}

std::string EventSection(bool withWeek, int64_t nowMs) {
  Json events = Json::array({Event()});
  if (withWeek) events.push_back(WeekEvent(nowMs));
  return Json{{"loginEvent", events}}.dump();
}

Reply Fetch(const Request& request) {
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    PlayerStore::Load(t, request.PlayerId(), now);
    json = R"({"mess":{},"_loginEvent":)" + EventSection(HasReferrer(t, request.PlayerId()), now) + "}";
  });
  return Reply::Ok(json);
}

// Adds the reward's first item to the player's stock.
PlayerStore::Item GiveFirstItem(GameDatabase::Transaction& t, int64_t playerId, const Json& reward) {
  const Json& first = reward["items"][0];
  PlayerStore::Item item;
  PlayerStore::AddItem(t, playerId, first["itemId"].get<std::string>(), first["type"].get<std::string>(),
                       first["quantity"].get<int32_t>(), &item);
  return item;
}

// The live weekly flag of that id, or none.
std::optional<PlayerStore::Item> WeeklyFlag(const std::vector<PlayerStore::Item>& held, const std::string& id, int64_t nowMs) {
  for (const auto& i : held)
    if (i.itemId == id && i.type == "flag" && i.period == 2 && (!i.timeEnd || nowMs < *i.timeEnd)) return i;
  return std::nullopt;
}

Reply Submit(const Request& request) {
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    PlayerStore::Load(t, request.PlayerId(), now);
    int64_t steps = 0, lastDay = -1;
    {
      auto q = t.Prepare("SELECT steps, last_day FROM user_login_bonus WHERE player_id = ? AND event_id = ?");
      q.Bind(1, request.PlayerId()).Bind(2, std::string(kEventId));
      if (q.Step()) {
        steps = q.Int(0);
        lastDay = q.Int(1);
      }
    }
    const int64_t today = GameDay(now);
    if (lastDay == today) {
      err = "ERROR_LOGIN_BONUS_TAKEN";
      return;
    }
    std::vector<PlayerStore::Item> changed;
    // The day's flag: one daily entry, ending with the game day.
    PlayerStore::Item flag{"", kBonusFlag, "flag", 1, 1, (today + 1) * kDayMs + kRolloverMs};
    for (const auto& item : PlayerStore::Items(t, request.PlayerId()))
      if (item.itemId == kBonusFlag && item.type == "flag" && item.period == 1) flag.invId = item.invId;
    changed.push_back(PlayerStore::Put(t, request.PlayerId(), flag));

    Json given = Json::array();
    const Json& rewards = Event()["param"]["rewards"];
    if (steps < static_cast<int64_t>(rewards.size())) {
      const Json& reward = rewards[static_cast<size_t>(steps)]["items"][0];
      PlayerStore::Item item = PlayerStore::FindItem(t, request.PlayerId(), reward["itemId"], "item")
                                   .value_or(PlayerStore::Item{"", reward["itemId"], "item", 0, 0, std::nullopt});
      item.quantity += reward["quantity"].get<int32_t>();
      changed.push_back(PlayerStore::Put(t, request.PlayerId(), item));
      ++steps;
      // The event's own flag counts its logins: the page stamps the slot of that count.
      PlayerStore::Item count = PlayerStore::FindItem(t, request.PlayerId(), kEventId, "flag")
                                    .value_or(PlayerStore::Item{"", kEventId, "flag", 0, 0, std::nullopt});
      count.quantity = static_cast<int32_t>(steps);
      changed.push_back(PlayerStore::Put(t, request.PlayerId(), count));
      given.push_back({{"eventId", kEventId}, {"mess", {{"step", steps}}}});
    }
    // The special week: today's reward and flag, and the bonus once the seventh flag is held.
    if (HasReferrer(t, request.PlayerId())) {
      const Json week = WeekEvent(now);
      const int64_t day = (now - GameWeekStartMs(now)) / kDayMs;
      const std::vector<PlayerStore::Item> held = PlayerStore::Items(t, request.PlayerId());
      const std::string flagId = kWeekFlagPrefix + std::to_string(day);
      if (day >= 0 && day < 7 && !WeeklyFlag(held, flagId, now)) {
        changed.push_back(GiveFirstItem(t, request.PlayerId(), week["param"]["rewards"][static_cast<size_t>(day)]));
        PlayerStore::Item flag{"", flagId, "flag", 2, 1, GameWeekStartMs(now) + 7 * kDayMs};
        for (const auto& item : held)
          if (item.itemId == flagId && item.type == "flag" && item.period == 2) flag.invId = item.invId;
        changed.push_back(PlayerStore::Put(t, request.PlayerId(), flag));
        bool all = true;
        for (int d = 0; d < 7; ++d)
          if (d != day && !WeeklyFlag(held, kWeekFlagPrefix + std::to_string(d), now)) all = false;
        if (all) changed.push_back(GiveFirstItem(t, request.PlayerId(), week["param"]["bonusReward"]));
        given.push_back({{"eventId", kWeekEventId}, {"mess", {{"day", day}}}});
      }
    }
    t.Prepare("INSERT OR REPLACE INTO user_login_bonus (player_id, event_id, steps, last_day) VALUES (?, ?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, std::string(kEventId))
        .Bind(3, steps)
        .Bind(4, today)
        .Run();
    json = Json{{"mess", {{"loginEvent", given}}}}.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + R"(,"_loginEvent":)" +
            EventSection(HasReferrer(t, request.PlayerId()), now) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserLoginEvent/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserLoginEvent/API_submit", Submit);

}  // namespace server
