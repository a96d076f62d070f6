// The arena's PvP on the local game server ("PVPSeason" and "UserPVPLeaderboard"): the seasons,
// boards of the players' season records and of their guilds, defences the players save from
// their own units and weapons, and matches against the defences of other stored players
// (PvpStore). A player has at most one running match; only the server opens one (the next
// opponent), and a match ends only for its own attacker while it still runs (here by a resign, or
// in the arena stage's result and skip), so no outcome reaches the board without a match the
// server started.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/GuildStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"
#include "server/game/UserJson.h"
#include "server/game/WeaponRules.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::ordered_json;

using Record = PvpStore::Record;
using MatchRow = PvpStore::MatchRow;
constexpr const char* kSeason = PvpStore::kSeason;
constexpr const char* kPreviousSeason = PvpStore::kPreviousSeason;
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
// A defence is a stronghold and at most four units, each with a deck of at most six cards of which
// at most one is the unit's skill, placed at most ten grid units from its start.
constexpr size_t kMaxDefenseUnits = 4;
constexpr size_t kMaxCards = 6;
constexpr size_t kMaxSkillCards = 1;
constexpr int32_t kMaxOffset = 10;
constexpr const char* kStrongHolds[] = {"_EnUnit_ArenaStrongHold001", "_EnUnit_ArenaStrongHold002"};
// A new match takes one of the day's free matches, else one paid ticket of the season.
constexpr const char* kDailyMatchFlag = "_Flag_DailyPVP_Count";
constexpr const char* kPaidTicketPrefix = "_Item_PVPTicketPaid_";
constexpr int64_t kMaxBoardCount = 100;
constexpr const char* kUnitBanned = "ERROR_PVP_UNIT_BANNED";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Json SeasonJson(const std::string& id, int64_t start, int64_t end, const char* status, int32_t round) {
  return Json{{"id", round},
              {"timeStart", start},
              {"timeEnd", end},
              {"seasonId", id},
              {"previousSeasonId", round > 1 ? Json(kPreviousSeason) : Json(nullptr)},
              {"type", "pvp"},
              {"chapterStageId", StageDesign::kArenaStage},
              {"levelId", StageDesign::kArenaLevel},
              {"status", status},
              {"reward", PvpStore::RewardTable()},
              // The lowest client build and content patch the season is played with: any.
              {"param",
               {{"round", round},
                {"attackBanList", PvpStore::AttackBanList()},
                {"defenseBanList", PvpStore::DefenseBanList()},
                {"minAppVersion", 0},
                {"minBundleVersion", 0}}},
              {"availability", true}};
}

bool KnownSeason(const std::string& id) { return PvpStore::KnownSeason(id); }

// The player a form names as a decimal user id; none when it is no id.
std::optional<int64_t> PlayerIdOf(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

std::optional<PVP::PVPDefenseHouse> LoadHouse(GameDatabase::Transaction& t, int64_t pid) {
  auto s = t.Prepare("SELECT house FROM pvp_defense WHERE player_id = ?1");
  s.Bind(1, pid);
  if (!s.Step()) return std::nullopt;
  return PVP::ReadReply<PVP::PVPDefenseHouse>(s.Text(0), nullptr);
}

Json DefenseJson(int64_t pid, const PVP::PVPDefenseHouse& house) {
  return Json{{"userId", std::to_string(pid)},
              {"isNpc", false},
              {"defenseHouse", Json::parse(house.ToJson())},
              {"param", {{"npc", {{"Name", nullptr}, {"Title", nullptr}}}}}};
}

// The defence as the attacker meets it: the player's units and cards resolved from the stores.
// A unit the season has banned since the defence was saved stays out of it.
Json ConcreteJson(GameDatabase::Transaction& t, int64_t pid, const PVP::PVPDefenseHouse& house) {
  Json units = Json::array();
  const auto& banned = PvpStore::DefenseBanList();
  for (const auto& u : house.Units) {
    auto unit = UnitStore::FindUnit(t, pid, u.InvId);
    if (!unit) continue;  // spent since the defence was saved
    if (std::find(banned.begin(), banned.end(), unit->unitId) != banned.end()) continue;
    Json cards = Json::array();
    for (const auto& c : u.Cards) {
      Json card{{"Type", enumnames::Text(c.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL ? PVP::CardType::Skill
                                                                                              : PVP::CardType::Weapon)}};
      if (auto weapon = UnitStore::FindWeapon(t, pid, c.InvId)) {
        card["ActionId"] = weapon->actionId;
        card["Quality"] = weapon->quality;
      }
      cards.push_back(std::move(card));
    }
    units.push_back(Json{{"Id", unit->unitId},
                         {"Level", CPlayerInfo::GetUnitLevelFromTotalExp(unit->totalExp)},
                         {"SkillLevel", unit->skillLevel},
                         {"Passive1Level", unit->passive1Level},
                         {"Passive2Level", unit->passive2Level},
                         {"LevelBreak", unit->breakLevel},
                         {"ExtraStarLevel", unit->extraStarLevel},
                         {"DefenseLevel", unit->defenseLevel},
                         {"XOffset", u.XOffset},
                         {"YOffset", u.YOffset},
                         {"AccessoryIds", unit->accessoryIds},
                         {"Cards", std::move(cards)}});
  }
  return Json{{"Units", std::move(units)},
              {"StrongHold", {{"Id", house.StrongHold.Id}, {"Level", 1}}},
              {"Param", {{"npc", {{"Name", nullptr}, {"Title", nullptr}}}}},
              {"UserId", std::to_string(pid)}};
}

Json TeamJson(const Json& concrete) {
  Json ids = Json::array(), accessories = Json::array();
  for (const auto& u : concrete["Units"]) {
    ids.push_back(u["Id"]);
    accessories.push_back(u["AccessoryIds"]);
  }
  return Json{{"unitIds", std::move(ids)}, {"accessoryIdsList", std::move(accessories)}};
}

// The defender as the attacker meets it: its defence, its season record, its team and, for a
// player, its public user record.
Json OpponentJson(GameDatabase::Transaction& t, const MatchRow& m) {
  const PVP::PVPDefenseHouse house = LoadHouse(t, m.defense).value_or(PVP::PVPDefenseHouse{});
  Json out{{"defense", DefenseJson(m.defense, house)},
           {"record", PvpStore::RecordJson(t, m.defense, m.seasonId)},
           {"team", TeamJson(Json::parse(m.house))}};
  if (auto user = PublicUser(t, m.defense)) out["user"] = std::move(*user);
  return out;
}

// ---- handlers ----

Reply FetchSeasons(const Request&) {
  const int64_t start = PvpStore::SeasonStartMs(NowMs());
  Json mess{{"seasonData",
             {SeasonJson(kPreviousSeason, start - 28 * kDayMs, start, "ended", 0),
              SeasonJson(kSeason, start, start + 28 * kDayMs, "running", 1)}},
            {"currentSeasonIds", {kSeason}},
            {"previousSeasonIds", {kPreviousSeason}},
            {"nextSeasonIds", Json::array()}};
  return Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
}

Reply FetchScore(const Request& request) {
  const std::string season = request.Text("seasonId");
  const auto query = enumnames::Parse<PVP::QueryType>(request.Text("query"));
  const auto board = enumnames::Parse<PVP::QueryRankType>(request.Text("rankType"));
  const int64_t count = request.Int("count");
  const bool fetchData = request.Bool("fetchData");
  const int64_t guild = request.Int("guildId");
  if (!KnownSeason(season)) return Reply::Error("ERROR_PVP_SEASON_NOT_FOUND");
  if (!query || !board || count < 0) return Reply::Error("ERROR_BAD_FIELD");
  std::optional<int64_t> user = request.PlayerId();
  if (request.Has("userId") && !(user = PlayerIdOf(request.Text("userId")))) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply;
  request.Read([&](GameDatabase::Transaction& t) {
    // A players' board ranks every record of the season (the guild named only says whose board
    // the client asked from); a guilds' board ranks the guilds, and its own entry is the guild
    // named.
    const bool guildBoard = *board == PVP::QueryRankType::Guild;
    const std::vector<Record> all = guildBoard ? PvpStore::GuildBoard(t, season) : PvpStore::Board(t, season);
    const int64_t centre = guildBoard ? guild : *user;
    const int64_t mine = PvpStore::RankOf(all, guildBoard ? guild : request.PlayerId());
    const int64_t n = static_cast<int64_t>(all.size());
    const int64_t take = std::min(count, kMaxBoardCount);
    int64_t first = 0;
    if (*query == PVP::QueryType::Around) first = std::max<int64_t>(0, PvpStore::RankOf(all, centre) - 1 - take / 2);
    // Self asks for the one entry of the player, top and around for a window of the board.
    int64_t last = std::min(n, first + take);
    if (*query == PVP::QueryType::Self) {
      const int64_t rank = centre == 0 ? 0 : PvpStore::RankOf(all, centre);
      first = rank ? rank - 1 : n;
      last = rank && take > 0 ? rank : n;
    }
    Json ranks = Json::array(), data = Json::array();
    for (int64_t i = first; i < last; ++i) {
      ranks.push_back({{"id", std::to_string(all[i].playerId)}, {"score", all[i].score}, {"rank", i + 1}});
      if (fetchData && !guildBoard) data.push_back(PvpStore::RecordJson(all[i], i + 1));
    }
    // The own guild's entry carries its members' season records, best first, for the player's
    // guild only: a guild the asker is not in shows its place and score but not its members.
    Json members = Json::array();
    if (guildBoard && fetchData && *query == PVP::QueryType::Self && guild != 0 &&
        GuildStore::GuildOf(t, request.PlayerId()) == guild) {
      const std::vector<Record> players = PvpStore::Board(t, season);
      for (size_t i = 0; i < players.size() && static_cast<int64_t>(members.size()) < kMaxBoardCount; ++i)
        if (GuildStore::GuildOf(t, players[i].playerId) == guild)
          members.push_back(PvpStore::RecordJson(players[i], static_cast<int64_t>(i) + 1));
    }
    Json mess{{"total", n},
              {"myRank", mine},
              {"myPercentile", n && mine ? static_cast<double>(mine) * 100 / static_cast<double>(n) : 0.0},
              {"ranks", std::move(ranks)},
              {"data", std::move(data)},
              {"guildData", std::move(members)}};
    reply = Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
  });
  return reply;
}

Reply Histories(const Request& request, bool attacks) {
  const std::string season = request.Text("seasonId");
  if (!KnownSeason(season)) return Reply::Error("ERROR_PVP_SEASON_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    Json matches = Json::array();
    std::set<int64_t> others;
    auto s = t.Prepare(std::string("SELECT id FROM pvp_match WHERE ") +
                       (attacks ? "attack_player" : "defense_player") + " = ?1 AND season_id = ?2 ORDER BY id DESC");
    s.Bind(1, request.PlayerId()).Bind(2, season);
    std::vector<int64_t> ids;
    while (s.Step()) ids.push_back(s.Int(0));
    for (int64_t id : ids)
      if (auto m = PvpStore::FindMatch(t, "id = ?1", id)) {
        matches.push_back(PvpStore::MatchJson(t, *m));
        others.insert(attacks ? m->defense : m->attack);
      }
    const Record self = PvpStore::LoadRecord(t, request.PlayerId(), season);
    // What the player's defence went through since the histories were last fetched: the finished
    // defences since then and their score change; the mark moves on to the newest of them.
    int64_t seen = 0;
    {
      auto q = t.Prepare("SELECT last_match_id FROM pvp_defense_seen WHERE player_id = ?1 AND season_id = ?2");
      q.Bind(1, request.PlayerId()).Bind(2, season);
      if (q.Step()) seen = q.Int(0);
    }
    double change = 0;
    int64_t count = 0, newest = seen;
    {
      auto q = t.Prepare("SELECT id, result FROM pvp_match WHERE defense_player = ?1 AND season_id = ?2 AND id > ?3"
                         " AND status = 'completed' ORDER BY id");
      q.Bind(1, request.PlayerId()).Bind(2, season).Bind(3, seen);
      while (q.Step()) {
        ++count;
        newest = q.Int(0);
        change += q.Text(1) == "win" ? -PvpStore::kDefenseLossScore : PvpStore::kDefenseWinScore;
      }
    }
    t.Prepare("INSERT OR REPLACE INTO pvp_defense_seen (player_id, season_id, last_match_id) VALUES (?1, ?2, ?3)")
        .Bind(1, request.PlayerId())
        .Bind(2, season)
        .Bind(3, newest)
        .Run();
    Json mess{{"matches", std::move(matches)},
              {"uncheckedChange",
               {{"lastMedal", PvpStore::MedalJson(self.score - change)},
                {"lastScore", self.score - change},
                {"scoreChange", change},
                {"matchCount", count}}},
              {"users", Json::array()}};
    for (int64_t other : others)
      if (auto account = PlayerStore::Find(t, other))
        mess["users"].push_back({{"id", std::to_string(other)}, {"name", account->name}, {"title", account->title}});
    reply = Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
  });
  return reply;
}
Reply DefenseHistories(const Request& request) { return Histories(request, false); }
Reply AttackHistories(const Request& request) { return Histories(request, true); }

// The player's running match; one whose time limit has passed is ended as lost first.
std::optional<MatchRow> RunningMatch(GameDatabase::Transaction& t, int64_t pid, int64_t now) {
  auto m = PvpStore::FindMatch(t, "attack_player = ?1 AND status = 'playing'", pid);
  return m ? PvpStore::Running(t, pid, m->id, now) : std::nullopt;
}

Reply CurrentMatch(const Request& request) {
  Reply reply = Reply::Ok("{}");  // no running match: no reply text
  request.Write([&](GameDatabase::Transaction& t) {
    auto m = RunningMatch(t, request.PlayerId(), NowMs());
    if (m) reply = Reply::Ok(Json{{"mess", {{"match", PvpStore::MatchJson(t, *m)}, {"opponent", OpponentJson(t, *m)}}}}.dump());
  });
  return reply;
}

// The other player whose defence is saved and whose score is nearest to the player's own (ties
// by the lower id); the running match instead while there is one, which costs nothing again. A
// new match needs the player's own saved defence and takes a ticket: one of the day's free matches
// while they last, else one paid ticket of the season.
Reply NextOpponent(const Request& request) {
  const int64_t pid = request.PlayerId();
  const int64_t now = NowMs();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    std::optional<MatchRow> match = RunningMatch(t, pid, now);
    std::vector<PlayerStore::Item> spent;
    if (!match) {
      if (!LoadHouse(t, pid)) {
        reply = Reply::Error("DEFENSE_MUST_BE_SETUP_FIRST");
        return;
      }
      const bool free = PlayerStore::DailyQuantity(t, pid, kDailyMatchFlag, "flag", now) <
                        StageDesign::Get()->dailyFreePvpMatches;
      std::optional<PlayerStore::Item> ticket;
      if (!free) {
        ticket = PlayerStore::FindItem(t, pid, std::string(kPaidTicketPrefix) + kSeason, "item");
        if (!ticket || ticket->quantity < 1) {
          reply = Reply::Error("ERROR_MATERIAL_NOT_ENOUGH");
          return;
        }
      }
      PvpStore::EnsureSampleRival(t, now);
      const double mine = PvpStore::LoadRecord(t, pid, kSeason).score;
      std::optional<int64_t> best;
      double bestGap = 0;
      auto s = t.Prepare("SELECT player_id FROM pvp_defense WHERE player_id <> ?1 ORDER BY player_id");
      s.Bind(1, pid);
      std::vector<int64_t> candidates;
      while (s.Step()) candidates.push_back(s.Int(0));
      for (int64_t other : candidates) {
        const double gap = std::fabs(PvpStore::LoadRecord(t, other, kSeason).score - mine);
        if (!best || gap < bestGap) best = other, bestGap = gap;
      }
      if (!best) {
        reply = Reply::Error("ERROR_PVP_NO_OPPONENT");
        return;
      }
      if (ticket) {
        ticket->quantity -= 1;
        spent.push_back(PlayerStore::Put(t, pid, *ticket));
      } else {
        spent.push_back(PlayerStore::AddDaily(t, pid, kDailyMatchFlag, "flag", 1, now));
      }
      const auto house = LoadHouse(t, *best);
      const std::string concrete = ConcreteJson(t, *best, house.value_or(PVP::PVPDefenseHouse{})).dump();
      t.Prepare("INSERT INTO pvp_match (season_id, attack_player, defense_player, status, result, time_start,"
                " time_end, defense_house, score_change_milli) VALUES (?1, ?2, ?3, 'playing', 'none', ?4, 0, ?5, 0)")
          .Bind(1, kSeason)
          .Bind(2, pid)
          .Bind(3, *best)
          .Bind(4, now)
          .Bind(5, concrete)
          .Run();
      match = PvpStore::FindMatch(t, "id = ?1", t.LastInsertId());
    }
    std::string json = Json{{"mess", {{"opponent", OpponentJson(t, *match)}, {"match", PvpStore::MatchJson(t, *match)}}}}.dump();
    if (!spent.empty()) {
      json.pop_back();
      json += R"(,"_inventory":)" + PlayerStore::InventorySection(spent, -1, -1, false) + "}";
    }
    reply = Reply::Ok(json);
  });
  return reply;
}

// Ends the player's own running match as a loss; any other match id, and a match past its time
// limit (lost by then), is refused.
Reply Resign(const Request& request) {
  const int64_t id = request.Int("matchId");
  const int64_t pid = request.PlayerId();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now = NowMs();
    auto m = PvpStore::Running(t, pid, id, now);
    if (!m) {
      reply = Reply::Error("ERROR_PVP_MATCH_NOT_FOUND");
      return;
    }
    const Json ended = PvpStore::End(t, *m, PvpStore::Outcome::Loss, "resign", now);
    // The result screens read the attacker's scores and medals before and after from the reply.
    Json match = PvpStore::MatchJson(t, *PvpStore::FindMatch(t, "id = ?1", id));
    Json& log = match["battleRecord"]["changeLog"];
    log["beforeAttackScore"] = ended["oldScore"];
    log["afterAttackScore"] = ended["newScore"];
    log["beforeAttackMedal"] = PvpStore::MedalJson(ended["oldScore"].get<double>());
    log["afterAttackMedal"] = ended["selfPvpData"]["medal"];
    log["afterAttackWinStreak"] = ended["attackWinStreak"];
    reply = Reply::Ok(Json{{"mess", {{"match", std::move(match)}}}}.dump());
  });
  return reply;
}

bool DefenseShapeValid(const PVP::PVPDefenseHouse& house) {
  if (house.Units.size() > kMaxDefenseUnits) return false;
  if (std::find(std::begin(kStrongHolds), std::end(kStrongHolds), house.StrongHold.Id) == std::end(kStrongHolds))
    return false;
  for (const auto& u : house.Units) {
    if (u.Cards.size() > kMaxCards || std::abs(u.XOffset) > kMaxOffset || std::abs(u.YOffset) > kMaxOffset) return false;
    size_t skills = 0;
    for (const auto& c : u.Cards)
      if (c.Type == PVP::PVPDefenseHouse_UnitCardType::SKILL && (++skills > kMaxSkillCards || !c.InvId.empty())) return false;
  }
  return true;
}

// A defence is made of the player's own units, each at most once and none of the season's defence
// ban list, with cards of the player's own weapons that the units may carry as in a team, on one
// of the arena's strongholds, within the deck and team limits.
Reply UpdateDefense(const Request& request) {
  std::string error;
  auto house = PVP::ReadReply<PVP::PVPDefenseHouse>(request.Text("defenseHouse"), &error);
  if (!house || !DefenseShapeValid(*house)) return Reply::Error("ERROR_BAD_FIELD");
  const int64_t pid = request.PlayerId();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    std::set<std::string> units, weapons;
    std::vector<WeaponRules::Place> places;
    const auto& banned = PvpStore::DefenseBanList();
    const auto rules = WeaponRules::Get();
    for (const auto& u : house->Units) {
      auto unit = !units.insert(u.InvId).second ? std::nullopt : UnitStore::FindUnit(t, pid, u.InvId);
      if (!unit) {
        reply = Reply::Error("ERROR_PVP_DEFENSE_INVALID");
        return;
      }
      if (std::find(banned.begin(), banned.end(), unit->unitId) != banned.end()) {
        reply = Reply::Error(kUnitBanned);
        return;
      }
      WeaponRules::Place place{unit->unitId, {}};
      std::map<std::string, int32_t> inDeck;
      for (const auto& c : u.Cards) {
        if (c.Type != PVP::PVPDefenseHouse_UnitCardType::WEAPON) continue;
        const bool first = weapons.insert(c.InvId).second;
        auto weapon = UnitStore::FindWeapon(t, pid, c.InvId);
        // A weapon held once sits in one deck; one whose stock never runs out in any number, and
        // no deck holds more copies of an action than its deck limit.
        const auto limits = weapon ? rules->LimitsOf(weapon->actionId) : WeaponRules::Limits{};
        if (!weapon || (!first && !limits.unlimitedStock) || ++inDeck[weapon->actionId] > limits.deckLimit) {
          reply = Reply::Error("ERROR_PVP_DEFENSE_INVALID");
          return;
        }
        place.weaponActionIds.push_back(weapon->actionId);
      }
      places.push_back(std::move(place));
    }
    if (!rules->Check(places).empty()) {
      reply = Reply::Error("ERROR_PVP_DEFENSE_INVALID");
      return;
    }
    t.Prepare("INSERT OR REPLACE INTO pvp_defense VALUES (?1, ?2)").Bind(1, pid).Bind(2, house->ToJson()).Run();
    Record record = PvpStore::LoadRecord(t, pid, kSeason);
    PvpStore::StoreRecord(t, record);  // a player with a defence is on the board
    Json self{{"defense", DefenseJson(pid, *house)}, {"record", PvpStore::RecordJson(t, pid, kSeason)}};
    reply = Reply::Ok(Json{{"mess", {{"self", std::move(self)}}}}.dump());
  });
  return reply;
}

Reply GetDefense(const Request& request) {
  Reply reply = Reply::Ok("{}");  // no defence saved: no reply text
  request.Read([&](GameDatabase::Transaction& t) {
    if (auto house = LoadHouse(t, request.PlayerId()))
      reply = Reply::Ok(Json{{"mess", DefenseJson(request.PlayerId(), *house)}}.dump());
  });
  return reply;
}

Reply GetDefenseTeam(const Request& request) {
  const auto other = PlayerIdOf(request.Text("userId"));
  if (!other) return Reply::Error("ERROR_BAD_FIELD");
  Reply reply = Reply::Ok("{}");
  request.Read([&](GameDatabase::Transaction& t) {
    if (auto house = LoadHouse(t, *other)) reply = Reply::Ok(Json{{"mess", ConcreteJson(t, *other, *house)}}.dump());
  });
  return reply;
}

Reply GetMedal(const Request& request) {
  const std::string season = request.Text("seasonId", kSeason);
  std::optional<int64_t> user = request.PlayerId();
  if (request.Has("userId") && !(user = PlayerIdOf(request.Text("userId")))) return Reply::Error("ERROR_BAD_FIELD");
  if (!KnownSeason(season)) return Reply::Error("ERROR_PVP_SEASON_NOT_FOUND");
  Reply reply;
  request.Read([&](GameDatabase::Transaction& t) {
    if (!PlayerStore::Find(t, *user)) {
      reply = Reply::Error("ERROR_USER_NOT_FOUND");
      return;
    }
    reply = Reply::Ok(Json{{"mess", PvpStore::RecordJson(t, *user, season)}}.dump());
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("PVPSeason/API_fetchPVPSeason", FetchSeasons);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_fetchScore", FetchScore);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_fetchDefenseHistories", DefenseHistories);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_fetchAttackHistories", AttackHistories);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_getCurrentMatch", CurrentMatch);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_resignMatch", Resign);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_getNextOpponent", NextOpponent);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_updateDefense", UpdateDefense);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_getDefense", GetDefense);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_getDefenseTeam", GetDefenseTeam);
SERVER_GAME_HANDLER("UserPVPLeaderboard/API_getMedal", GetMedal);

}  // namespace server
