/*
 * Keeps the arena's standings in the database and turns them into the JSON that clients read.
 * Running hands out a match still in play or, once its time is up, settles it through End, which
 * moves both players' scores and writes the rows that MatchJson later reads back. Records hold
 * scores as doubles but are stored as whole thousandths, and a player's place is not stored: Board
 * sorts a season's records afresh and RankOf looks the player up. GrantSeasonRewards builds on
 * those two and on GuildBoard to mail the rewards of the previous season. The work runs inside the
 * caller's transaction, so a settlement is kept or dropped as a whole.
 */
#include "server/game/PvpStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "net/PVP.h"
#include "server/GameHandlers.h"
#include "server/game/GuildStore.h"
#include "server/game/MailStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Json = PvpStore::Json;
using Record = PvpStore::Record;
using MatchRow = PvpStore::MatchRow;

// Columns ending in _milli hold thousandths of a point, so a score of 1012.5 is stored as 1012500.
// The end reason, the scores and the streak of a match sit in tables of their own keyed by match
// id, so a pvp_match row can exist without them and readers must cope with that.
SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS pvp_defense (player_id INTEGER PRIMARY KEY, house TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pvp_record (player_id INTEGER, season_id TEXT, score_milli INTEGER,"
    " attack_count INTEGER, attack_win INTEGER, attack_streak INTEGER, defense_count INTEGER,"
    " defense_win INTEGER, PRIMARY KEY (player_id, season_id));"
    "CREATE TABLE IF NOT EXISTS pvp_match (id INTEGER PRIMARY KEY AUTOINCREMENT, season_id TEXT,"
    " attack_player INTEGER, defense_player INTEGER, status TEXT, result TEXT, time_start INTEGER,"
    " time_end INTEGER, defense_house TEXT, score_change_milli INTEGER);"
    "CREATE TABLE IF NOT EXISTS pvp_match_end (match_id INTEGER PRIMARY KEY, reason TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pvp_match_scores (match_id INTEGER PRIMARY KEY, attack_before_milli INTEGER,"
    " attack_after_milli INTEGER, defense_before_milli INTEGER, defense_after_milli INTEGER);"
    "CREATE TABLE IF NOT EXISTS pvp_match_streaks (match_id INTEGER PRIMARY KEY, attack_streak_after INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pvp_defense_seen (player_id INTEGER, season_id TEXT, last_match_id INTEGER,"
    " PRIMARY KEY (player_id, season_id))");

// Formats milliseconds since the epoch as UTC text with no zone suffix, dropping the fraction:
// 1999 gives 1970-01-01T00:00:01. Flooring to the day, where a cast would cut toward zero, keeps
// the time of day non-negative for moments before 1970 too.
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

// A match with no stored reason reads as "resign", so the caller always gets text. MatchJson asks
// only for completed matches.
std::string EndReason(GameDatabase::Transaction& t, int64_t matchId) {
  auto s = t.Prepare("SELECT reason FROM pvp_match_end WHERE match_id = ?1");
  s.Bind(1, matchId);
  return s.Step() ? s.Text(0) : "resign";
}

// Rounds to the nearest thousandth instead of cutting, because products of doubles can land just
// under the whole number: 1.005 * 1000 comes out slightly below 1005, and a plain cast would store
// 1004.
int64_t Milli(double score) { return static_cast<int64_t>(std::llround(score * 1000)); }

// Both sides' scores before and after an ended match, with the medals they wore before it and the
// attacker's win streak after it, as its history rows read them (a whole-point change is the
// difference of the whole scores). A match ended before they were kept has none.
void AddScores(GameDatabase::Transaction& t, int64_t matchId, Json& changeLog) {
  auto s = t.Prepare(
      "SELECT attack_before_milli, attack_after_milli, defense_before_milli, defense_after_milli FROM pvp_match_scores"
      " WHERE match_id = ?1");
  s.Bind(1, matchId);
  // Leaves changeLog as the caller filled it, so the history row still carries the attacker's
  // change but no before and after values.
  if (!s.Step()) return;
  const auto score = [&](int column) { return static_cast<double>(s.Int(column)) / 1000; };
  changeLog["beforeAttackScore"] = score(0);
  changeLog["afterAttackScore"] = score(1);
  changeLog["beforeDefenseScore"] = score(2);
  changeLog["afterDefenseScore"] = score(3);
  // Only the defender's change is worked out here; pvp_match has a column for the attacker's
  // change alone, which MatchJson has already put in.
  changeLog["defenseScoreChange"] = score(3) - score(2);
  changeLog["beforeAttackMedal"] = PvpStore::MedalJson(score(0));
  changeLog["beforeDefenseMedal"] = PvpStore::MedalJson(score(2));
  // The streak has its own table, so a match may have scores and no streak. The key is then left
  // out rather than sent as 0, which would read as a lost streak.
  auto streak = t.Prepare("SELECT attack_streak_after FROM pvp_match_streaks WHERE match_id = ?1");
  streak.Bind(1, matchId);
  if (streak.Step()) changeLog["afterAttackWinStreak"] = streak.Int(0);
}

}  // namespace

// The list is built on the first call and lives as long as the program, so callers may hold on to
// the reference. Attack and defense have separate lists: a unit barred from one is not thereby
// barred from the other.
const std::vector<std::string>& PvpStore::AttackBanList() {
  static const std::vector<std::string> list{"_Unit_Kira"};
  return list;
}

const std::vector<std::string>& PvpStore::DefenseBanList() {
  static const std::vector<std::string> list{"_Unit_Lorn"};
  return list;
}

bool PvpStore::KnownSeason(const std::string& id) { return id == kSeason || id == kPreviousSeason; }

// A player with no row for the season gets a record with the defaults of Record, and nothing is
// written. A returned record is therefore no proof that the player is on the board;
// GrantSeasonRewards checks for the row itself.
Record PvpStore::LoadRecord(GameDatabase::Transaction& t, int64_t pid, const std::string& season) {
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

// Replaces the whole row for the player and season, so pass a record that came from LoadRecord or
// is filled in completely: a count left at its default overwrites the stored one. The values have
// no column names and must stay in the order of the table's definition.
void PvpStore::StoreRecord(GameDatabase::Transaction& t, const Record& r) {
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

// Finds the rival by account name and returns at once if it exists, so repeated calls neither make
// a second one nor reset its score or defense. Otherwise it creates the player, the starting
// units, a defense and a record for the running season.
int64_t PvpStore::EnsureSampleRival(GameDatabase::Transaction& t, int64_t nowMs) {
  auto found = t.Prepare("SELECT id FROM players WHERE account = ?1");
  found.Bind(1, kSampleRivalAccount);
  if (found.Step()) return found.Int(0);
  // The next id is one above the highest in use. With no players yet, COALESCE supplies 100100099,
  // so the first id is 100100100.
  t.Prepare("INSERT INTO players (id, account, created_ms) VALUES ((SELECT COALESCE(MAX(id), 100100099) + 1 FROM players), ?1, ?2)")
      .Bind(1, kSampleRivalAccount)
      .Bind(2, nowMs)
      .Run();
  const int64_t rival = t.LastInsertId();
  PlayerStore::Account account = PlayerStore::Load(t, rival, nowMs);
  account.name = kSampleRivalName;
  // A title of the sample's own, so the rival's lines and cards show one.
  account.title = kSampleRivalTitle;
  // Made when the server first starts, and last seen then: a friend card tells how long ago.
  account.lastLoginMs = nowMs;
  account.lastLogoutMs = nowMs;
  PlayerStore::Store(t, account);
  // Has to come before the loop below, which builds the defense from the units this gives the
  // rival. It is passed seconds, not milliseconds.
  UnitStore::EnsureStarting(t, rival, nowMs / 1000);
  // The second and third starting units, each with the weapon it carries; the first waits.
  PVP::PVPDefenseHouse house;
  int32_t row = 0;
  for (const auto& unit : UnitStore::Units(t, rival)) {
    // The increment stands left of the ||, so it runs for each unit and only the very first is
    // skipped. Once two units are placed, the rest are passed over.
    if (row++ == 0 || house.Units.size() >= 2) continue;
    // The last value comes from the number already placed: 0 * 2 - 1 = -1 for the first unit and 1
    // * 2 - 1 = 1 for the second. The cast to a signed type comes first, as an unsigned 0 - 1
    // would wrap to a huge number.
    PVP::PVPDefenseHouse_Unit place{unit.invId, {}, 0, static_cast<int32_t>(house.Units.size()) * 2 - 1};
    for (const auto& weapon : unit.weaponInvIds) place.Cards.push_back({PVP::PVPDefenseHouse_UnitCardType::WEAPON, weapon});
    house.Units.push_back(std::move(place));
  }
  t.Prepare("INSERT OR REPLACE INTO pvp_defense VALUES (?1, ?2)").Bind(1, rival).Bind(2, house.ToJson()).Run();
  Record record{rival, kSeason};
  record.score = kSampleRivalScore;
  StoreRecord(t, record);
  return rival;
}

namespace {

// The medal step of a score as MedalJson reads it: 0 for bronze 1 up to 8 for gold 3.
int32_t MedalStep(double score) { return std::clamp(static_cast<int32_t>((score - 900) / 100), 0, 8); }

// The form of the tier name is its rule: "10" is a place, "10%" a share of the board, and "gold_1"
// a medal with its level. RewardTierOf parses the name and RewardTable sends it to clients, so
// renaming a tier changes who earns it.
struct RewardTier {
  const char* tier;
  int32_t crystals, coins;
};
// Order matters, since the first tier that fits wins: place 1 also meets "10", and a gold score
// also meets "silver_1". Keep the best tiers first.
constexpr RewardTier kRewardTiers[] = {{"1", 500, 20000},    {"10", 300, 10000},      {"10%", 200, 6000},
                                       {"gold_1", 120, 4000}, {"silver_1", 80, 2500}, {"bronze_1", 40, 1000}};
// The guild board's tiers: a place, or a share of the guilds.
constexpr RewardTier kGuildRewardTiers[] = {{"1", 300, 15000}, {"3", 200, 8000}, {"50%", 100, 3000}};

Json RewardItems(const RewardTier& tier) {
  return Json::array({{{"itemId", "_Item_Crystal"}, {"type", "item"}, {"quantity", tier.crystals}},
                      {{"itemId", "_Item_GCoin_001"}, {"type", "item"}, {"quantity", tier.coins}}});
}

}  // namespace

// The medal of a score: three tiers of three levels each, 100 points a level from 900.
Json PvpStore::MedalJson(double score) {
  static const char* const tiers[] = {"bronze", "silver", "gold"};
  // A score of 1250 gives step 3: 3 / 3 picks silver and 3 % 3 + 1 makes it level 1.
  const int32_t step = MedalStep(score);
  return Json{{"medal", tiers[step / 3]}, {"medalLevel", step % 3 + 1}, {"medalRank", 0}, {"index", step}};
}

// Lists the same tiers and amounts that GrantSeasonRewards pays, so the table shown and the mail
// sent cannot drift apart. The lambda is generic because the two tier arrays differ in length.
Json PvpStore::RewardTable() {
  const auto table = [](const auto& tiers) {
    Json out = Json::array();
    for (const RewardTier& tier : tiers) {
      Json items = Json::array();
      for (Json item : RewardItems(tier)) {
        item["invId"] = 0;
        items.push_back(std::move(item));
      }
      out.push_back({{"tier", tier.tier}, {"reward", {{"exp", 0}, {"items", std::move(items)}, {"units", Json::array()}}}});
    }
    return out;
  };
  return Json{{"individual", table(kRewardTiers)}, {"guild", table(kGuildRewardTiers)}};
}

// Returns the name of the first tier met, or an empty string for a place off the board, such as
// the 0 that RankOf gives an absent player. Place 12 of 150 earns "10%", as 12 * 100 = 1200 is
// within 10 * 150 = 1500. Place 16 gives 1600 and falls through to the medals, where a score of
// 1250 earns "silver_1". Any placed player gets at least "bronze_1", which asks for step 0.
std::string PvpStore::RewardTierOf(int64_t rank, int64_t players, double score) {
  if (rank < 1 || players < 1 || rank > players) return {};
  static const char* const medals[] = {"bronze", "silver", "gold"};
  for (const RewardTier& tier : kRewardTiers) {
    const std::string name = tier.tier;
    if (const auto cut = name.find('_'); cut != std::string::npos) {
      // A medal tier: the medal's first level (its step) or any step above it.
      const std::string medal = name.substr(0, cut);
      // The level follows the underscore and counts from 1, so "gold_1" needs step 2 * 3 + 1 - 1 =
      // 6, a score of 1500.
      for (int32_t m = 0; m < 3; ++m)
        if (medal == medals[m] && MedalStep(score) >= m * 3 + std::atoi(name.c_str() + cut + 1) - 1) return name;
    } else if (name.back() == '%') {
      // Within the top share: the place over the players, both whole numbers, with no rounding.
      if (rank * 100 <= std::atoll(name.c_str()) * players) return name;
    } else if (rank <= std::atoll(name.c_str())) {
      return name;
    }
  }
  return {};
}

// Works as RewardTierOf does but has no medal tiers, so a guild on the board can still earn
// nothing: place 4 of 8 just makes "50%" with 400 against 400, while place 4 of 7 misses it with
// 400 against 350.
std::string PvpStore::GuildRewardTierOf(int64_t rank, int64_t guilds) {
  if (rank < 1 || guilds < 1 || rank > guilds) return {};
  for (const RewardTier& tier : kGuildRewardTiers) {
    const std::string name = tier.tier;
    if (name.back() == '%') {
      if (rank * 100 <= std::atoll(name.c_str()) * guilds) return name;
    } else if (rank <= std::atoll(name.c_str())) {
      return name;
    }
  }
  return {};
}

namespace {

// The array's length is deduced, so one function serves both tables. The pointer leads into a
// constant table and stays valid; null means no tier has that name.
template <size_t N>
const RewardTier* FindTier(const RewardTier (&tiers)[N], const std::string& name) {
  for (const RewardTier& r : tiers)
    if (name == r.tier) return &r;
  return nullptr;
}

}  // namespace

// Pays up to two mails, one for the player's own place and one for the guild's, each under its own
// key built from the season id. A player with no record for that season gets neither, even if the
// guild placed well.
void PvpStore::GrantSeasonRewards(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs) {
  // The sample server settles one season: the one before the running one.
  const std::string season = kPreviousSeason;
  // Asks for the row directly because LoadRecord would return a default record for a player who
  // never had one. It also ensures that RankOf finds the player on the board below.
  auto held = t.Prepare("SELECT 1 FROM pvp_record WHERE player_id = ?1 AND season_id = ?2");
  held.Bind(1, playerId).Bind(2, season);
  if (!held.Step()) return;
  const std::vector<Record> board = Board(t, season);
  const int64_t rank = RankOf(board, playerId);
  const Record record = LoadRecord(t, playerId, season);
  const std::string tier = RewardTierOf(rank, static_cast<int64_t>(board.size()), record.score);
  if (const RewardTier* found = tier.empty() ? nullptr : FindTier(kRewardTiers, tier))
    SendRewardMail(t, playerId, "pvp_season_reward_" + season, "Arena season rewards",
             "Your standing in the arena season " + season + ": place " + std::to_string(rank) + " of " +
                 std::to_string(board.size()) + ", reward tier " + tier + ".",
             RewardItems(*found).dump());

  // The guild's table: the guild board ranks guilds by their present members, so only a member
  // who had joined before the season ended shares its guild's place; one who joined later (or
  // moved to a better guild since) gets nothing from that guild.
  const int64_t guild = GuildStore::GuildOf(t, playerId);
  if (guild == 0) return;
  auto joined = t.Prepare("SELECT joined_ms FROM guild_members WHERE player_id = ?1 AND guild_id = ?2");
  joined.Bind(1, playerId).Bind(2, guild);
  // The start of the running season serves as the end of the one being settled. Joining at that
  // very millisecond is already too late, and a missing membership row also ends the grant here.
  if (!joined.Step() || joined.Int(0) >= SeasonStartMs(nowMs)) return;
  const std::vector<Record> guilds = GuildBoard(t, season);
  const int64_t guildRank = RankOf(guilds, guild);
  const std::string guildTier = GuildRewardTierOf(guildRank, static_cast<int64_t>(guilds.size()));
  if (const RewardTier* found = guildTier.empty() ? nullptr : FindTier(kGuildRewardTiers, guildTier))
    SendRewardMail(t, playerId, "pvp_season_guild_reward_" + season, "Arena season guild rewards",
             "Your guild's standing in the arena season " + season + ": place " + std::to_string(guildRank) + " of " +
                 std::to_string(guilds.size()) + ", reward tier " + guildTier + ".",
             RewardItems(*found).dump());
}

// Gives the UTC midnight seven days before today's: at 15:00 on the 20th it is 00:00 on the 13th.
// The remainder is the time since midnight, because epoch days begin at midnight UTC, so the
// result is the same throughout one UTC day.
int64_t PvpStore::SeasonStartMs(int64_t nowMs) {
  constexpr int64_t day = 24LL * 3600 * 1000;
  return nowMs - nowMs % day - 7 * day;
}

// Adds up the season scores of each guild's present members, so members at 1200 and 950 give 2150;
// players in no guild are skipped. The result reuses Record with the guild's id in playerId, which
// lets RankOf search it with a guild id. Only the id, season and score are filled in.
std::vector<Record> PvpStore::GuildBoard(GameDatabase::Transaction& t, const std::string& season) {
  std::vector<Record> guilds;
  for (const Record& r : Board(t, season)) {
    const int64_t guild = GuildStore::GuildOf(t, r.playerId);
    if (guild == 0) continue;
    auto it = std::find_if(guilds.begin(), guilds.end(), [&](const Record& g) { return g.playerId == guild; });
    if (it == guilds.end()) {
      Record g;
      g.playerId = guild;
      g.seasonId = season;
      g.score = r.score;
      guilds.push_back(g);
    } else {
      it->score += r.score;
    }
  }
  // Sorting has to wait until the sums are complete. Equal scores go to the lower id, so the order
  // does not hang on the order in which the database returns rows.
  std::stable_sort(guilds.begin(), guilds.end(), [](const Record& a, const Record& b) {
    return a.score != b.score ? a.score > b.score : a.playerId < b.playerId;
  });
  return guilds;
}

// Holds only players with a stored row for the season, highest score first and the lower id first
// on a tie. Scores are read back from thousandths, so equal stored scores compare as equal.
std::vector<Record> PvpStore::Board(GameDatabase::Transaction& t, const std::string& season) {
  std::vector<Record> out;
  auto s = t.Prepare("SELECT player_id FROM pvp_record WHERE season_id = ?1");
  s.Bind(1, season);
  while (s.Step()) out.push_back(LoadRecord(t, s.Int(0), season));
  std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
    return a.score != b.score ? a.score > b.score : a.playerId < b.playerId;
  });
  return out;
}

// Places count from 1, and 0 means not on the board. Tied entries still get different places,
// because the position in the list is the place.
int64_t PvpStore::RankOf(const std::vector<Record>& board, int64_t pid) {
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].playerId == pid) return static_cast<int64_t>(i) + 1;
  return 0;
}

// The status turns to "ranked" with the first settled match on either side, attack or defense, and
// does not depend on the rank passed in.
Json PvpStore::RecordJson(const Record& r, int64_t rank) {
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

// Reads the whole season's board to find one place. A player with no record gets default values
// and rank 0.
Json PvpStore::RecordJson(GameDatabase::Transaction& t, int64_t pid, const std::string& season) {
  return RecordJson(LoadRecord(t, pid, season), RankOf(Board(t, season), pid));
}

// Returns the newest match that fits, by highest id. The where text goes into the SQL as it
// stands, so it must be constant text with its values passed through ?1 and ?2.
std::optional<MatchRow> PvpStore::FindMatch(GameDatabase::Transaction& t, const char* where, int64_t a, int64_t b) {
  auto s = t.Prepare(std::string("SELECT id, attack_player, defense_player, time_start, time_end, score_change_milli,"
                                 " season_id, status, result, defense_house FROM pvp_match WHERE ") +
                     where + " ORDER BY id DESC LIMIT 1");
  s.Bind(1, a);
  // A b of 0 means there is no second value. A condition that uses ?2 needs a nonzero b, as an
  // unbound parameter is NULL and equals nothing.
  if (b) s.Bind(2, b);
  if (!s.Step()) return std::nullopt;
  // Filled by position, so the columns of the SELECT and the fields of MatchRow must change
  // together.
  return MatchRow{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Text(6), s.Text(7), s.Text(8), s.Text(9)};
}

// A match still in play shows its start as updatedAt, null for its end time and end reason, and no
// before or after scores. The stored defense must be valid JSON, because this parse throws on
// anything else, unlike the one in BattleParam.
Json PvpStore::MatchJson(GameDatabase::Transaction& t, const MatchRow& m) {
  const bool done = m.status == "completed";
  const double change = static_cast<double>(m.scoreChangeMilli) / 1000;
  Json changeLog{{"attackScoreChange", change}};
  if (done) AddScores(t, m.id, changeLog);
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
                {"endReason", done ? Json(EndReason(t, m.id)) : Json(nullptr)},
                {"record", {{"EndTick", 0}, {"SurviveAlly", 0}, {"SurviveEnemy", 0}}},
                {"changeLog", std::move(changeLog)}}},
              {"status", m.status}};
}

// Builds what the client needs to fight the stored defense. Text that does not parse gives no
// units and an empty StrongHold instead of an exception.
Json PvpStore::BattleParam(const MatchRow& m) {
  const Json house = Json::parse(m.house, nullptr, false);
  Json units = Json::array();
  if (house.is_object() && house.contains("Units") && house["Units"].is_array())
    for (Json unit : house["Units"]) {
      // The arena AI orders its cards as weapon 0 and skill 1.
      if (unit.contains("Cards") && unit["Cards"].is_array())
        for (Json& card : unit["Cards"]) card["Type"] = card.value("Type", "") == "Skill" ? 1 : 0;
      units.push_back(std::move(unit));
    }
  // The key is checked first because reading a missing key from a const Json object is not
  // allowed; a constant object cannot gain the key the way a mutable one does.
  Json strongHold = house.is_object() && house.contains("StrongHold") ? house["StrongHold"] : Json::object();
  return Json{{"MatchId", m.id},
              {"PracticeMode", false},
              {"OpponentId", std::to_string(m.defense)},
              {"IsNpc", false},
              {"TimeEnd", std::to_string(m.timeStart + kMatchClientMs)},
              {"StrongHold", std::move(strongHold)},
              {"Units", std::move(units)}};
}

// Gives the match only if this player is its attacker, it is still playing and its time is not up;
// exactly kMatchMs after the start still counts. Asking late has an effect: the match is settled
// as a loss for the attacker. The expired flag tells that case from a match that was not found or
// had already ended.
std::optional<MatchRow> PvpStore::Running(GameDatabase::Transaction& t, int64_t playerId, int64_t matchId,
                                          int64_t nowMs, bool* expired) {
  if (expired) *expired = false;
  auto m = FindMatch(t, "id = ?1 AND attack_player = ?2", matchId, playerId);
  if (!m || m->status != "playing") return std::nullopt;
  if (nowMs > m->timeStart + kMatchMs) {
    End(t, *m, Outcome::Loss, "timeout", nowMs);
    if (expired) *expired = true;
    return std::nullopt;
  }
  return m;
}

// Settles a match for both players and returns the attacker's result. It does not look at the
// match's status, so pass only one still in play, as Running returns; a second call would count
// the match and move the scores again.
Json PvpStore::End(GameDatabase::Transaction& t, const MatchRow& m, Outcome outcome, const std::string& reason,
                   int64_t nowMs) {
  Record attacker = LoadRecord(t, m.attack, m.seasonId);
  Record defender = LoadRecord(t, m.defense, m.seasonId);
  // Kept so the change can be measured afterwards. Scores stop at 0, so the real change can be
  // smaller than the set amount: a score of 3 that should lose 10 ends at 0, and the change is -3.
  const double before = attacker.score;
  const double defenderBefore = defender.score;
  ++attacker.attackCount;
  ++defender.defenseCount;
  if (outcome == Outcome::Win) {
    attacker.score += kWinScore;
    ++attacker.attackWin;
    ++attacker.attackStreak;
    // The defender's losses and gains have constants of their own, so the two sides' changes need
    // not add up to zero.
    defender.score = std::max(0.0, defender.score - kDefenseLossScore);
  } else {
    attacker.score = std::max(0.0, attacker.score - kLossScore);
    attacker.attackStreak = 0;
    defender.score += kDefenseWinScore;
    ++defender.defenseWin;
  }
  // Both records must be stored before the return value is built, since RecordJson reads the score
  // and the whole board back from the database.
  StoreRecord(t, attacker);
  StoreRecord(t, defender);
  t.Prepare("UPDATE pvp_match SET status = 'completed', result = ?2, time_end = ?3, score_change_milli = ?4"
            " WHERE id = ?1")
      .Bind(1, m.id)
      .Bind(2, std::string(outcome == Outcome::Win ? "win" : "loss"))
      .Bind(3, nowMs)
      .Bind(4, static_cast<int64_t>(std::llround((attacker.score - before) * 1000)))
      .Run();
  t.Prepare("INSERT OR REPLACE INTO pvp_match_end (match_id, reason) VALUES (?1, ?2)").Bind(1, m.id).Bind(2, reason).Run();
  // Holds exact scores from both sides of the change for AddScores. A later match moves the
  // records on, so they could not be recovered from there.
  t.Prepare(
       "INSERT OR REPLACE INTO pvp_match_scores (match_id, attack_before_milli, attack_after_milli,"
       " defense_before_milli, defense_after_milli) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, m.id)
      .Bind(2, Milli(before))
      .Bind(3, Milli(attacker.score))
      .Bind(4, Milli(defenderBefore))
      .Bind(5, Milli(defender.score))
      .Run();
  t.Prepare("INSERT OR REPLACE INTO pvp_match_streaks (match_id, attack_streak_after) VALUES (?1, ?2)")
      .Bind(1, m.id)
      .Bind(2, static_cast<int64_t>(attacker.attackStreak))
      .Run();
  // Each score is rounded to whole points on its own, so their difference can be off from the
  // exact change: 1000.4 to 1010.6 shows as 1000 and 1011. The record in selfPvpData keeps the
  // thousandths.
  return Json{{"oldScore", static_cast<int32_t>(std::lround(before))},
              {"newScore", static_cast<int32_t>(std::lround(attacker.score))},
              {"attackWinStreak", attacker.attackStreak},
              {"selfPvpData", RecordJson(t, m.attack, m.seasonId)}};
}

}  // namespace server
