// The "UserPromotionEvent" module of the local game server: the promotional survey's reward,
// given once per player; a second redeem is refused and changes nothing.
#include <chrono>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

// The primary key allows one row per player, which is what limits the reward to a single grant.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_survey_redeems (player_id INTEGER PRIMARY KEY REFERENCES players(id));
)");

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Reply SurveyRedeem(const Request& request) {
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t player = request.PlayerId();
    // Comes before the insert because player_id references players, and a first-time player gets
    // an account here.
    PlayerStore::Load(t, player, NowMs());
    // For a player who already has a row the insert is ignored and changes nothing, so the count
    // below is 0 and the handler leaves before adding the item.
    t.Prepare("INSERT OR IGNORE INTO user_survey_redeems (player_id) VALUES (?)").Bind(1, player).Run();
    if (t.Changes() == 0) {
      err = "ERROR_SURVEY_REDEEMED";
      return;
    }
    PlayerStore::Item reward;
    PlayerStore::AddItem(t, player, "_Item_GCoin_001", "item", 500, &reward);
    json = Json{{"mess", {{"product", Json::array({{{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", 500}}})}}}}
               .dump();
    // Drops the closing brace so the section text can follow as a second member, and the brace is
    // added again after it.
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection({reward}, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserPromotionEvent/API_surveyRedeem001", SurveyRedeem);

}  // namespace server
