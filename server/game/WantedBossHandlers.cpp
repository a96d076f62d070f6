// The wanted-boss event on the local game server ("WantedBoss" and "UserWantedBossLeaderboard"):
// one running event after an ended one, with rewards by tier, and its boards of single players,
// of guilds and of one guild's members. The boards rank the fights the server recorded itself (a
// player's best valid fight counts, a guild's score is the sum of its members' best); the stage
// result of a wanted-boss attempt writes one. A board request naming a guild without asking for
// the fights' data is a board of guilds; one asking for the data is the board of that guild's
// members, answered only to a member.
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/WantedBoss.h"
#include "server/GameHandlers.h"
#include "server/game/GuildStore.h"
#include "server/game/StageDesign.h"
#include "server/game/WantedBossBoards.h"
#include "server/game/WantedBossCalendar.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::ordered_json;

constexpr int64_t kCurrentBoss = StageDesign::kRunningWantedBoss, kPreviousBoss = WantedBossCalendar::kPreviousBoss;
constexpr int64_t kMaxBoardCount = 100;

SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS wanted_boss_fight (id INTEGER PRIMARY KEY AUTOINCREMENT, boss_id INTEGER,"
    " player_id INTEGER, guild_id INTEGER, score INTEGER, time INTEGER, valid TEXT)");

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Json BossJson(int64_t id, int64_t round, int64_t start, int64_t end, const char* status) {
  return Json{{"id", id},
              {"timeStart", start},
              {"timeEnd", end},
              {"chapterStageId", StageDesign::kWantedBossStage},
              {"levelId", StageDesign::kWantedBossLevel},
              {"type", "wantedBoss"},
              {"status", status},
              {"reward", WantedBossBoards::Rewards()},
              {"param", {{"bossUnitId", "_EnUnit_WantedBoss01"}, {"round", round}}},
              {"availability", true}};
}

Reply FetchBosses(const Request& request) {
  const int64_t now = NowMs();
  Json bosses = Json::array();
  request.Read([&](GameDatabase::Transaction& t) {
    for (const auto& [id, round] : {std::pair{kPreviousBoss, int64_t{1}}, std::pair{kCurrentBoss, int64_t{2}}}) {
      const auto window = WantedBossCalendar::Window(t, id, now);
      if (!window) continue;
      bosses.push_back(BossJson(id, round, window->startMs, window->endMs, now >= window->endMs ? "ended" : "running"));
    }
  });
  Json mess{{"bossData", std::move(bosses)},
            {"currentBossIds", {kCurrentBoss}},
            {"previousBossIds", {kPreviousBoss}},
            {"nextBossIds", Json::array()}};
  return Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
}

using Entry = WantedBossEntry;

Reply FetchScore(const Request& request) {
  const int64_t boss = request.Int("wantedBossId");
  const auto query = enumnames::Parse<WantedBoss::QueryType>(request.Text("query"));
  const int64_t count = request.Int("count");
  const bool fetchData = request.Bool("fetchData");
  const std::optional<int64_t> guild = request.Has("guildId") ? std::optional(request.Int("guildId")) : std::nullopt;
  if (boss != kCurrentBoss && boss != kPreviousBoss) return Reply::Error("ERROR_WANTED_BOSS_NOT_FOUND");
  if (!query || count < 0) return Reply::Error("ERROR_BAD_FIELD");
  const int64_t take = std::min(count, kMaxBoardCount);
  const int64_t pid = request.PlayerId();
  const bool guildBoard = guild.has_value() && !fetchData;
  const bool membersBoard = guild.has_value() && fetchData;
  Reply reply;
  request.Read([&](GameDatabase::Transaction& t) {
    const int64_t ownGuild = GuildStore::GuildOf(t, pid);
    if (membersBoard && (*guild == 0 || *guild != ownGuild)) {
      reply = Reply::Error("ERROR_GUILD_NOT_JOINED");
      return;
    }
    std::vector<Entry> board = WantedBossBoards::Players(t, boss, membersBoard ? std::optional(*guild) : std::nullopt);
    if (guildBoard) board = WantedBossBoards::Guilds(board);
    // The entry the Around query centres on: the player, or on a board of guilds the guild named.
    const int64_t centre = guildBoard ? *guild : pid;
    const int64_t n = static_cast<int64_t>(board.size());
    int64_t mine = 0;
    for (int64_t i = 0; i < n; ++i)
      if (board[i].playerId == centre && centre != 0) mine = i + 1;
    int64_t first = 0, last = std::min(n, take);
    if (membersBoard) {
      last = std::min(n, kMaxBoardCount);  // the whole guild, however few were asked for
    } else if (*query == WantedBoss::QueryType::Around) {
      first = std::max<int64_t>(0, mine - 1 - take / 2);
      last = std::min(n, first + take);
    } else if (*query == WantedBoss::QueryType::Self) {
      first = mine ? mine - 1 : 0;
      last = mine && take > 0 ? mine : 0;
    }
    Json mess{{"total", n},
              {"myRank", mine ? Json(mine) : Json(nullptr)},
              {"myPercentile", mine ? Json(static_cast<double>(mine) * 100 / static_cast<double>(n)) : Json(nullptr)},
              {"ranks", Json::array()},
              {"data", Json::array()},
              {"guildData", Json::array()}};
    for (int64_t i = first; i < last; ++i) {
      const Entry& e = board[i];
      mess["ranks"].push_back({{"id", e.playerId}, {"score", e.score}, {"rank", i + 1}});
      if (fetchData)
        mess["data"].push_back({{"id", e.fightId},
                                {"wantedBossId", boss},
                                {"time", e.time},
                                {"userId", e.playerId},
                                {"guildId", e.guildId ? Json(e.guildId) : Json(nullptr)},
                                {"score", e.score},
                                {"team", WantedBossBoards::TeamOf(t, e.fightId)},
                                {"battleRecord", Json::object()},
                                {"valid", "valid"}});
    }
    reply = Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("WantedBoss/API_fetchWantedBoss", FetchBosses);
SERVER_GAME_HANDLER("UserWantedBossLeaderboard/API_fetchScore", FetchScore);

}  // namespace server
