// The arena's PvP on the local game server ("PVPSeason" and "UserPVPLeaderboard"): one running
// season after an ended one, boards of the players' season records, defences the players save
// from their own units and weapons, and matches against the defences of other stored players.
// A player has at most one running match; only the server opens one (the next opponent), and a
// match ends only for its own attacker while it still runs, so no outcome reaches the board
// without a match the server started.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::ordered_json;

constexpr const char* kSeason = "pvp_s1";
constexpr const char* kPreviousSeason = "pvp_s0";
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
constexpr double kStartScore = 1000;
constexpr size_t kMaxDefenseUnits = 5;
constexpr size_t kMaxCards = 4;
constexpr int64_t kMaxBoardCount = 100;
constexpr int64_t kMatchMs = 10LL * 60 * 1000;        // the server's limit of a match
constexpr int64_t kMatchClientMs = 9LL * 60 * 1000;   // the client resigns a little before it
constexpr double kLossScore = 20, kDefenseWinScore = 10;

SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS pvp_defense (player_id INTEGER PRIMARY KEY, house TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pvp_record (player_id INTEGER, season_id TEXT, score_milli INTEGER,"
    " attack_count INTEGER, attack_win INTEGER, attack_streak INTEGER, defense_count INTEGER,"
    " defense_win INTEGER, PRIMARY KEY (player_id, season_id));"
    "CREATE TABLE IF NOT EXISTS pvp_match (id INTEGER PRIMARY KEY AUTOINCREMENT, season_id TEXT,"
    " attack_player INTEGER, defense_player INTEGER, status TEXT, result TEXT, time_start INTEGER,"
    " time_end INTEGER, defense_house TEXT, score_change_milli INTEGER)");

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The season starts a week before the server's start of day and runs three more weeks.
int64_t SeasonStart(int64_t now) { return now - now % kDayMs - 7 * kDayMs; }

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
              {"reward", Json::object()},
              {"param", {{"round", round}, {"attackBanList", Json::array()}, {"defenseBanList", {"_Unit_Banned"}}}},
              {"availability", true}};
}

bool KnownSeason(const std::string& id) { return id == kSeason || id == kPreviousSeason; }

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

struct Record {
  int64_t playerId = 0;
  std::string seasonId;
  double score = kStartScore;
  int64_t attackCount = 0, attackWin = 0, attackStreak = 0, defenseCount = 0, defenseWin = 0;
};

Record LoadRecord(GameDatabase::Transaction& t, int64_t pid, const std::string& season) {
  Record r{pid, season};
  auto s = t.Prepare(
      "SELECT score_milli, attack_count, attack_win, attack_streak, defense_count, defense_win FROM pvp_record"
      " WHERE player_id = ?1 AND season_id = ?2");
  s.Bind(1, pid).Bind(2, season);
  if (s.Step()) {
    r.score = static_cast<double>(s.Int(0)) / 1000;
    r.attackCount = s.Int(1);
    r.attackWin = s.Int(2);
    r.attackStreak = s.Int(3);
    r.defenseCount = s.Int(4);
    r.defenseWin = s.Int(5);
  }
  return r;
}

void StoreRecord(GameDatabase::Transaction& t, const Record& r) {
  t.Prepare("INSERT OR REPLACE INTO pvp_record VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .Bind(1, r.playerId)
      .Bind(2, r.seasonId)
      .Bind(3, static_cast<int64_t>(std::llround(r.score * 1000)))
      .Bind(4, r.attackCount)
      .Bind(5, r.attackWin)
      .Bind(6, r.attackStreak)
      .Bind(7, r.defenseCount)
      .Bind(8, r.defenseWin)
      .Run();
}

// The medal of a score: three tiers of three levels each, 100 points a level from 900.
Json MedalJson(double score) {
  static const char* const tiers[] = {"bronze", "silver", "gold"};
  const int32_t step = std::clamp(static_cast<int32_t>((score - 900) / 100), 0, 8);
  return Json{{"medal", tiers[step / 3]}, {"medalLevel", step % 3 + 1}, {"medalRank", 0}, {"index", step}};
}

// Every record of the season, best first (ties by player id), ranked from 1.
std::vector<Record> Board(GameDatabase::Transaction& t, const std::string& season) {
  std::vector<Record> out;
  auto s = t.Prepare("SELECT player_id FROM pvp_record WHERE season_id = ?1");
  s.Bind(1, season);
  while (s.Step()) out.push_back(LoadRecord(t, s.Int(0), season));
  std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
    return a.score != b.score ? a.score > b.score : a.playerId < b.playerId;
  });
  return out;
}

int64_t RankOf(const std::vector<Record>& board, int64_t pid) {
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].playerId == pid) return static_cast<int64_t>(i) + 1;
  return 0;
}

Json RecordJson(const Record& r, int64_t rank) {
  return Json{{"userId", std::to_string(r.playerId)},
              {"isNpc", false},
              {"score", r.score},
              {"rank", rank},
              {"attackWinCount", r.attackWin},
              {"attackWinStreak", r.attackStreak},
              {"attackCount", r.attackCount},
              {"defenseWinCount", r.defenseWin},
              {"defenseCount", r.defenseCount},
              {"status", r.attackCount + r.defenseCount > 0 ? "ranked" : "calibrating"},
              {"seasonId", r.seasonId},
              {"medal", MedalJson(r.score)}};
}

Json RecordJson(GameDatabase::Transaction& t, int64_t pid, const std::string& season) {
  return RecordJson(LoadRecord(t, pid, season), RankOf(Board(t, season), pid));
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
Json ConcreteJson(GameDatabase::Transaction& t, int64_t pid, const PVP::PVPDefenseHouse& house) {
  Json units = Json::array();
  for (const auto& u : house.Units) {
    auto unit = UnitStore::FindUnit(t, pid, u.InvId);
    if (!unit) continue;  // spent since the defence was saved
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

struct MatchRow {
  int64_t id = 0, attack = 0, defense = 0, timeStart = 0, timeEnd = 0, scoreChangeMilli = 0;
  std::string seasonId, status, result, house;
};

std::optional<MatchRow> FindMatch(GameDatabase::Transaction& t, const char* where, int64_t a, int64_t b = 0) {
  auto s = t.Prepare(std::string("SELECT id, attack_player, defense_player, time_start, time_end, score_change_milli,"
                                 " season_id, status, result, defense_house FROM pvp_match WHERE ") +
                     where + " ORDER BY id DESC LIMIT 1");
  s.Bind(1, a);
  if (b) s.Bind(2, b);
  if (!s.Step()) return std::nullopt;
  return MatchRow{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Text(6), s.Text(7), s.Text(8), s.Text(9)};
}

std::string IsoText(int64_t ms) {
  const auto at = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms));
  const auto day = std::chrono::floor<std::chrono::days>(at);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{at - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                static_cast<long>(hms.seconds().count()));
  return text;
}

Json MatchJson(const MatchRow& m) {
  const bool done = m.status == "completed";
  const double change = static_cast<double>(m.scoreChangeMilli) / 1000;
  return Json{{"createdAt", IsoText(m.timeStart)},
              {"updatedAt", IsoText(done ? m.timeEnd : m.timeStart)},
              {"id", m.id},
              {"timeStart", m.timeStart},
              {"timeEnd", done ? Json(m.timeEnd) : Json(nullptr)},
              {"timeEndLimit", m.timeStart + kMatchMs},
              {"timeEndLimitClient", m.timeStart + kMatchClientMs},
              {"seasonId", m.seasonId},
              {"attackUserId", std::to_string(m.attack)},
              {"attackTeam", {{"units", Json::array()}}},
              {"defenseUserId", std::to_string(m.defense)},
              {"defenseIsNpc", false},
              {"defenseHouse", Json::parse(m.house)},
              {"result", m.result},
              {"battleRecord",
               {{"timeStart", m.timeStart},
                {"endReason", done ? Json("resign") : Json(nullptr)},
                {"record", {{"EndTick", 0}, {"SurviveAlly", 0}, {"SurviveEnemy", 0}}},
                {"changeLog", {{"attackScoreChange", change}}}}},
              {"status", m.status}};
}

Json OpponentJson(GameDatabase::Transaction& t, const MatchRow& m) {
  const PVP::PVPDefenseHouse house = LoadHouse(t, m.defense).value_or(PVP::PVPDefenseHouse{});
  return Json{{"defense", DefenseJson(m.defense, house)},
              {"record", RecordJson(t, m.defense, m.seasonId)},
              {"team", TeamJson(Json::parse(m.house))}};
}

// ---- handlers ----

Reply FetchSeasons(const Request&) {
  const int64_t start = SeasonStart(NowMs());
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
    // Guild boards are not run by this server: they answer empty.
    const std::vector<Record> all = *board == PVP::QueryRankType::Individual && guild == 0 ? Board(t, season)
                                                                                          : std::vector<Record>{};
    const int64_t mine = RankOf(all, request.PlayerId());
    const int64_t n = static_cast<int64_t>(all.size());
    const int64_t take = std::min(count, kMaxBoardCount);
    int64_t first = 0;
    if (*query == PVP::QueryType::Around) first = std::max<int64_t>(0, RankOf(all, *user) - 1 - take / 2);
    // Self asks for the one entry of the player, top and around for a window of the board.
    int64_t last = std::min(n, first + take);
    if (*query == PVP::QueryType::Self) {
      const int64_t rank = RankOf(all, *user);
      first = rank ? rank - 1 : n;
      last = rank && take > 0 ? rank : n;
    }
    Json ranks = Json::array(), data = Json::array();
    for (int64_t i = first; i < last; ++i) {
      ranks.push_back({{"id", std::to_string(all[i].playerId)}, {"score", all[i].score}, {"rank", i + 1}});
      if (fetchData) data.push_back(RecordJson(all[i], i + 1));
    }
    Json mess{{"total", n},
              {"myRank", mine},
              {"myPercentile", n && mine ? static_cast<double>(mine) * 100 / static_cast<double>(n) : 0.0},
              {"ranks", std::move(ranks)},
              {"data", std::move(data)},
              {"guildData", Json::array()}};
    reply = Reply::Ok(Json{{"mess", std::move(mess)}}.dump());
  });
  return reply;
}

Reply Histories(const Request& request, bool attacks) {
  const std::string season = request.Text("seasonId");
  if (!KnownSeason(season)) return Reply::Error("ERROR_PVP_SEASON_NOT_FOUND");
  Reply reply;
  request.Read([&](GameDatabase::Transaction& t) {
    Json matches = Json::array();
    std::set<int64_t> others;
    auto s = t.Prepare(std::string("SELECT id FROM pvp_match WHERE ") +
                       (attacks ? "attack_player" : "defense_player") + " = ?1 AND season_id = ?2 ORDER BY id DESC");
    s.Bind(1, request.PlayerId()).Bind(2, season);
    std::vector<int64_t> ids;
    while (s.Step()) ids.push_back(s.Int(0));
    for (int64_t id : ids)
      if (auto m = FindMatch(t, "id = ?1", id)) {
        matches.push_back(MatchJson(*m));
        others.insert(attacks ? m->defense : m->attack);
      }
    const Record self = LoadRecord(t, request.PlayerId(), season);
    Json mess{{"matches", std::move(matches)},
              {"uncheckedChange",
               {{"lastMedal", MedalJson(self.score)},
                {"lastScore", self.score},
                {"scoreChange", 0},
                {"matchCount", static_cast<int64_t>(ids.size())}}},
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

Reply CurrentMatch(const Request& request) {
  Reply reply = Reply::Ok("{}");  // no running match: no reply text
  request.Read([&](GameDatabase::Transaction& t) {
    auto m = FindMatch(t, "attack_player = ?1 AND status = 'playing'", request.PlayerId());
    if (m) reply = Reply::Ok(Json{{"mess", {{"match", MatchJson(*m)}, {"opponent", OpponentJson(t, *m)}}}}.dump());
  });
  return reply;
}

// The other player whose defence is saved and whose score is nearest to the player's own (ties
// by the lower id); the running match instead while there is one.
Reply NextOpponent(const Request& request) {
  const int64_t pid = request.PlayerId();
  const int64_t now = NowMs();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    std::optional<MatchRow> match = FindMatch(t, "attack_player = ?1 AND status = 'playing'", pid);
    if (!match) {
      const double mine = LoadRecord(t, pid, kSeason).score;
      std::optional<int64_t> best;
      double bestGap = 0;
      auto s = t.Prepare("SELECT player_id FROM pvp_defense WHERE player_id <> ?1 ORDER BY player_id");
      s.Bind(1, pid);
      std::vector<int64_t> candidates;
      while (s.Step()) candidates.push_back(s.Int(0));
      for (int64_t other : candidates) {
        const double gap = std::fabs(LoadRecord(t, other, kSeason).score - mine);
        if (!best || gap < bestGap) best = other, bestGap = gap;
      }
      if (!best) {
        reply = Reply::Error("ERROR_PVP_NO_OPPONENT");
        return;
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
      match = FindMatch(t, "id = ?1", t.LastInsertId());
    }
    reply = Reply::Ok(Json{{"mess", {{"opponent", OpponentJson(t, *match)}, {"match", MatchJson(*match)}}}}.dump());
  });
  return reply;
}

// Ends the player's own running match as a loss; any other match id is refused.
Reply Resign(const Request& request) {
  const int64_t id = request.Int("matchId");
  const int64_t pid = request.PlayerId();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    auto m = FindMatch(t, "id = ?1 AND attack_player = ?2", id, pid);
    if (!m || m->status != "playing") {
      reply = Reply::Error("ERROR_PVP_MATCH_NOT_FOUND");
      return;
    }
    Record attacker = LoadRecord(t, pid, m->seasonId);
    Record defender = LoadRecord(t, m->defense, m->seasonId);
    const double before = attacker.score;
    attacker.score = std::max(0.0, attacker.score - kLossScore);
    ++attacker.attackCount;
    attacker.attackStreak = 0;
    defender.score += kDefenseWinScore;
    ++defender.defenseCount;
    ++defender.defenseWin;
    StoreRecord(t, attacker);
    StoreRecord(t, defender);
    t.Prepare("UPDATE pvp_match SET status = 'completed', result = 'loss', time_end = ?2, score_change_milli = ?3"
              " WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, NowMs())
        .Bind(3, static_cast<int64_t>(std::llround((attacker.score - before) * 1000)))
        .Run();
    reply = Reply::Ok(Json{{"mess", {{"match", MatchJson(*FindMatch(t, "id = ?1", id))}}}}.dump());
  });
  return reply;
}

// A defence is made of the player's own units, each at most once, with cards of the player's
// own weapons; the stronghold is the sample game's one.
Reply UpdateDefense(const Request& request) {
  std::string error;
  auto house = PVP::ReadReply<PVP::PVPDefenseHouse>(request.Text("defenseHouse"), &error);
  if (!house || house->Units.size() > kMaxDefenseUnits || house->StrongHold.Id != PVP::PVPDefenseHouse_StrongHold{}.Id)
    return Reply::Error("ERROR_BAD_FIELD");
  const int64_t pid = request.PlayerId();
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    std::set<std::string> units, weapons;
    for (const auto& u : house->Units) {
      if (u.Cards.size() > kMaxCards || !units.insert(u.InvId).second || !UnitStore::FindUnit(t, pid, u.InvId)) {
        reply = Reply::Error("ERROR_PVP_DEFENSE_INVALID");
        return;
      }
      for (const auto& c : u.Cards)
        if (c.Type == PVP::PVPDefenseHouse_UnitCardType::WEAPON &&
            (!weapons.insert(c.InvId).second || !UnitStore::FindWeapon(t, pid, c.InvId))) {
          reply = Reply::Error("ERROR_PVP_DEFENSE_INVALID");
          return;
        }
    }
    t.Prepare("INSERT OR REPLACE INTO pvp_defense VALUES (?1, ?2)").Bind(1, pid).Bind(2, house->ToJson()).Run();
    Record record = LoadRecord(t, pid, kSeason);
    StoreRecord(t, record);  // a player with a defence is on the board
    Json self{{"defense", DefenseJson(pid, *house)}, {"record", RecordJson(t, pid, kSeason)}};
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
    reply = Reply::Ok(Json{{"mess", RecordJson(t, *user, season)}}.dump());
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
