// The "UserMission" module of the local game server. The sample game's missions: a welcome
// mission finished from the start, a daily mission finished by the day's login bonus, the book
// pages picked up on the field and a book's reward, finished once every page of the book is the
// player's. A
// submit names missions that exist, are finished and not yet rewarded; one bad id refuses the
// whole request and changes nothing. A rewarded mission's flag is the player's (the daily one
// until the next game day at 04:00 UTC), which is how the client tells a done mission.
#include <array>
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int64_t kRolloverMs = 4LL * 3600 * 1000;
// Mission ids a submit may name at once.
constexpr size_t kMaxSubmit = 50;

struct Mission {
  const char* id;
  bool daily;
  const char* requiredFlag;  // the daily flag that finishes it; none: finished from the start
  const char* rewardItem;
  int32_t rewardQuantity;
  // A book page picked up on the field: it grants the page itself (a flag, as the bookshelf reads
  // pages), and a page the player already holds is answered with nothing more (a stage played
  // again drops its page again).
  bool bookPage = false;
  // The flags that finish it besides the daily one: a book's pages.
  std::array<const char*, 4> requiredFlags{};
};
constexpr Mission kMissions[] = {
    {"_Mission_Welcome", false, nullptr, "_Item_GCoin_001", 300},
    {"_Mission_Daily_Login", true, "_Flag_LoginBonus", "_Item_StaminaPotion_001", 1},
    {"_Item_Book_Legends_P1", false, nullptr, "_Item_Book_Legends_P1", 1, true},
    {"_Item_Book_Legends_P2", false, nullptr, "_Item_Book_Legends_P2", 1, true},
    {"_Item_Book_Legends_P3", false, nullptr, "_Item_Book_Legends_P3", 1, true},
    {"_Item_Book_Legends", false, nullptr, "_Item_GCoin_001", 500, false,
     {"_Item_Book_Legends_P1", "_Item_Book_Legends_P2", "_Item_Book_Legends_P3"}},
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
int64_t NextGameDayMs(int64_t ms) { return ((ms - kRolloverMs) / kDayMs + 1) * kDayMs + kRolloverMs; }

const Mission* FindMission(const std::string& id) {
  for (const auto& m : kMissions)
    if (id == m.id) return &m;
  return nullptr;
}

// The live flag of that id and period, or none.
std::optional<PlayerStore::Item> LiveFlag(const std::vector<PlayerStore::Item>& items, const std::string& id,
                                          int32_t period, int64_t nowMs) {
  for (const auto& i : items)
    if (i.itemId == id && i.type == "flag" && i.period == period && i.quantity > 0 && (!i.timeEnd || nowMs < *i.timeEnd))
      return i;
  return std::nullopt;
}

Reply Submit(const Request& request) {
  Json ids = Json::parse(request.Text("missionId"), nullptr, false);
  if (!ids.is_array() || ids.empty() || ids.size() > kMaxSubmit) throw GameHandlers::BadField("missionId");
  std::vector<const Mission*> missions;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!id.is_string()) throw GameHandlers::BadField("missionId");
    const Mission* m = FindMission(id.get<std::string>());
    if (!m) return Reply::Error("ERROR_MISSION_NOT_FOUND");
    if (seen.insert(m->id).second) missions.push_back(m);
  }
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    const int64_t player = request.PlayerId();
    PlayerStore::Load(t, player, now);
    const std::vector<PlayerStore::Item> held = PlayerStore::Items(t, player);
    auto holdsPage = [&](const Mission* m) { return LiveFlag(held, m->rewardItem, 0, now).has_value(); };
    for (const Mission* m : missions) {
      if (m->bookPage) continue;
      if (LiveFlag(held, m->id, m->daily ? 1 : 0, now)) {
        err = "ERROR_MISSION_DONE";
        return;
      }
      if (m->requiredFlag && !LiveFlag(held, m->requiredFlag, 1, now)) {
        err = "ERROR_MISSION_NOT_FINISHED";
        return;
      }
      for (const char* flag : m->requiredFlags)
        if (flag && !LiveFlag(held, flag, 0, now)) {
          err = "ERROR_MISSION_NOT_FINISHED";
          return;
        }
    }
    std::vector<PlayerStore::Item> changed;
    Json gets = Json::array();
    for (const Mission* m : missions) {
      if (m->bookPage) {
        if (holdsPage(m)) continue;
        changed.push_back(PlayerStore::Put(t, player, PlayerStore::Item{"", m->rewardItem, "flag", 0, 1, std::nullopt}));
        gets.push_back({{"itemId", m->rewardItem}, {"type", "flag"}, {"quantity", 1}});
        continue;
      }
      PlayerStore::Item reward;
      PlayerStore::AddItem(t, player, m->rewardItem, "item", m->rewardQuantity, &reward);
      changed.push_back(reward);
      gets.push_back({{"itemId", m->rewardItem}, {"type", "item"}, {"quantity", m->rewardQuantity}});
      PlayerStore::Item flag{"", m->id, "flag", m->daily ? 1 : 0, 1, std::nullopt};
      if (m->daily) flag.timeEnd = NextGameDayMs(now);
      // A spent daily flag of an earlier day is renewed in place.
      for (const auto& i : held)
        if (i.itemId == m->id && i.type == "flag" && i.period == flag.period) flag.invId = i.invId;
      changed.push_back(PlayerStore::Put(t, player, flag));
    }
    json = Json{{"mess", {{"itemGets", gets}}}}.dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserMission/API_submit", Submit);

}  // namespace server
