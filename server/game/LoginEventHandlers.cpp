// The "UserLoginEvent" module of the local game server: the sample game's one login-bonus event
// of seven daily rewards. A claim gives the next day's reward, raises the event's flag (its count
// of logins, in the regular inventory) and gives the day's login-bonus flag
// (held in the daily inventory until the next game day at 04:00 UTC); a second claim on the same
// game day is refused and changes nothing.
#include <chrono>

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

std::string EventSection() { return Json{{"loginEvent", Json::array({Event()})}}.dump(); }

Reply Fetch(const Request&) {
  return Reply::Ok(R"({"mess":{},"_loginEvent":)" + EventSection() + "}");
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
    t.Prepare("INSERT OR REPLACE INTO user_login_bonus (player_id, event_id, steps, last_day) VALUES (?, ?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, std::string(kEventId))
        .Bind(3, steps)
        .Bind(4, today)
        .Run();
    json = Json{{"mess", {{"loginEvent", given}}}}.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + R"(,"_loginEvent":)" +
            EventSection() + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserLoginEvent/API_fetch", Fetch);
SERVER_GAME_HANDLER("UserLoginEvent/API_submit", Submit);

}  // namespace server
