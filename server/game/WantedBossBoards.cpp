/*
 * Turns recorded wanted-boss fights into ranked boards and mails the tiers of events that have
 * ended. Players reads the valid rows of wanted_boss_fight, and Guilds folds its result into guild
 * totals, so a guild board needs the player board first. RankOf and TierOf then turn a place on
 * either board into a reward. The team of a fight lives apart, as JSON under the fight's id,
 * written by RecordTeam or the sample seeding and read back by TeamOf.
 */
#include "server/game/WantedBossBoards.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "server/GameHandlers.h"
#include "server/game/GuildStore.h"
#include "server/game/MailStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"
#include "server/game/WantedBossCalendar.h"

namespace server {

SERVER_GAME_TABLES(
    "CREATE TABLE IF NOT EXISTS wanted_boss_fight_team (fight_id INTEGER PRIMARY KEY, units TEXT)");

namespace {

using BoardJson = nlohmann::ordered_json;

struct Tier {
  const char* name;  // the highest rank the tier takes
  int64_t exp;
  int32_t crystals;
};
// Rows go from the smallest bound to the largest, because TierOf takes the first that fits. Rank 7
// passes "1" and stops at "10" (300 exp, 150 crystals); rank 101 fits none.
constexpr Tier kIndividual[] = {{"1", 500, 300}, {"10", 300, 150}, {"100", 100, 50}};
constexpr Tier kGuild[] = {{"1", 300, 200}, {"10", 100, 50}};

template <size_t N>
const Tier* TierOf(const Tier (&tiers)[N], int64_t rank) {
  // RankOf gives 0 for an id that is not on the board; without this check 0 <= 1 would win the top
  // tier.
  if (rank <= 0) return nullptr;
  for (const Tier& tier : tiers)
    if (rank <= std::atoll(tier.name)) return &tier;
  return nullptr;
}

// The 1-based place of an id, or 0 when absent. It serves guild boards too, since Guilds puts the
// guild's id in playerId.
int64_t RankOf(const std::vector<WantedBossEntry>& board, int64_t id) {
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].playerId == id) return static_cast<int64_t>(i) + 1;
  return 0;
}

void Mail(GameDatabase::Transaction& t, int64_t playerId, const std::string& mailId, const std::string& title,
          const std::string& content, const Tier& tier) {
  // The mail carries the tier's items, and its experience beside them (granted on collecting).
  const BoardJson items = BoardJson::array({{{"itemId", "_Item_Crystal"}, {"type", "item"}, {"quantity", tier.crystals}}});
  SendRewardMail(t, playerId, mailId, title, content, items.dump());
  // OR IGNORE lets a repeated call pass over a row that already holds the same key instead of
  // failing.
  t.Prepare("INSERT OR IGNORE INTO user_mail_exp (player_id, mail_id, exp) VALUES (?, ?, ?)")
      .Bind(1, playerId)
      .Bind(2, mailId)
      .Bind(3, tier.exp)
      .Run();
}

}  // namespace

namespace {

// A team's units as the boards keep them: each unit's id, level, break level and accessories as
// the player's unit stands now, in the given order.
void StoreTeamUnits(GameDatabase::Transaction& t, int64_t fightId, int64_t playerId,
                    const std::vector<std::string>& invIds) {
  const auto raising = RaisingDesign::Get();
  BoardJson units = BoardJson::array();
  for (const std::string& invId : invIds) {
    auto unit = UnitStore::FindUnit(t, playerId, invId);
    // A unit the player no longer has is left out, so the stored team can be shorter than invIds.
    if (!unit) continue;
    // Without the design data or the unit's row no level can be worked out, and the team shows
    // level 1.
    const RaisingDesign::UnitRow* row = raising ? raising->Unit(unit->unitId) : nullptr;
    const RaisingDesign::Levels levels{unit->totalExp,     unit->skillLevel, unit->passive1Level, unit->passive2Level,
                                       unit->defenseLevel, unit->breakLevel, unit->extraStarLevel};
    units.push_back({{"unitId", unit->unitId},
                     {"unitLevel", row ? RaisingDesign::UnitLevel(*row, levels) : 1},
                     {"breakLevel", unit->breakLevel},
                     {"accessoryIds", unit->accessoryIds},
                     {"owner", "self"}});
  }
  // fight_id is the primary key, so storing a fight's team again replaces the earlier one.
  t.Prepare("INSERT OR REPLACE INTO wanted_boss_fight_team (fight_id, units) VALUES (?, ?)")
      .Bind(1, fightId)
      .Bind(2, units.dump())
      .Run();
}

struct SampleHunter {
  const char* account;  // null: the arena's sample rival
  const char* name;
  int64_t score;
  size_t leader;  // which starting unit leads the team
};
constexpr SampleHunter kSampleHunters[] = {
    {nullptr, PvpStore::kSampleRivalName, 18600, 2},
    {"sample:wanted-hunter-1", WantedBossBoards::kSampleHunterNames[0], 14250, 1},
    {"sample:wanted-hunter-2", WantedBossBoards::kSampleHunterNames[1], 9800, 0},
};

// Returns the hunter's player id, creating the player on the first call. The fixed account string
// is what later calls find it by, so changing one makes a second hunter.
int64_t EnsureSampleHunter(GameDatabase::Transaction& t, const SampleHunter& hunter, int64_t nowMs) {
  if (!hunter.account) return PvpStore::EnsureSampleRival(t, nowMs);
  auto found = t.Prepare("SELECT id FROM players WHERE account = ?1");
  found.Bind(1, std::string(hunter.account));
  if (found.Step()) return found.Int(0);
  // One above the highest id in use; in an empty table the fallback makes the first id 100100100.
  t.Prepare("INSERT INTO players (id, account, created_ms) VALUES ((SELECT COALESCE(MAX(id), 100100099) + 1 FROM players), ?1, ?2)")
      .Bind(1, std::string(hunter.account))
      .Bind(2, nowMs)
      .Run();
  // Read right after the insert, before Store and EnsureStarting get a chance to insert rows of
  // their own.
  const int64_t id = t.LastInsertId();
  PlayerStore::Account account = PlayerStore::Load(t, id, nowMs);
  account.name = hunter.name;
  account.lastLoginMs = nowMs;
  account.lastLogoutMs = nowMs;
  PlayerStore::Store(t, account);
  UnitStore::EnsureStarting(t, id, nowMs / 1000);
  return id;
}

}  // namespace

void WantedBossBoards::RecordTeam(GameDatabase::Transaction& t, int64_t fightId, int64_t playerId,
                                  const std::string& pass) {
  // SQL promises no row order without ORDER BY, and the stored team relies on it.
  auto q = t.Prepare("SELECT unit_inv_id FROM user_stage_team_units WHERE player_id = ? AND pass = ? ORDER BY rowid");
  q.Bind(1, playerId).Bind(2, pass);
  std::vector<std::string> invIds;
  while (q.Step()) invIds.push_back(q.Text(0));
  StoreTeamUnits(t, fightId, playerId, invIds);
}

void WantedBossBoards::EnsureSampleFights(GameDatabase::Transaction& t, int64_t nowMs) {
  for (const SampleHunter& hunter : kSampleHunters) {
    const int64_t id = EnsureSampleHunter(t, hunter, nowMs);
    // Any earlier fight of the hunter for this boss, valid or not, skips both the fight and its
    // team.
    auto fought = t.Prepare("SELECT 1 FROM wanted_boss_fight WHERE boss_id = ? AND player_id = ?");
    fought.Bind(1, StageDesign::kRunningWantedBoss).Bind(2, id);
    if (fought.Step()) continue;
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, ?, ?, ?, ?, 'valid')")
        .Bind(1, StageDesign::kRunningWantedBoss)
        .Bind(2, id)
        .Bind(3, GuildStore::GuildOf(t, id))
        .Bind(4, hunter.score)
        .Bind(5, nowMs)
        .Run();
    const int64_t fight = t.LastInsertId();
    std::vector<std::string> team;
    for (const auto& unit : UnitStore::Units(t, id)) team.push_back(unit.invId);
    // Brings the chosen leader to the front and keeps the cyclic order: leader 2 turns a, b, c
    // into c, a, b. The size check keeps the iterator inside a team that is shorter than expected.
    if (hunter.leader < team.size()) std::rotate(team.begin(), team.begin() + static_cast<std::ptrdiff_t>(hunter.leader), team.end());
    StoreTeamUnits(t, fight, id, team);
  }
}

nlohmann::ordered_json WantedBossBoards::TeamOf(GameDatabase::Transaction& t, int64_t fightId) {
  auto q = t.Prepare("SELECT units FROM wanted_boss_fight_team WHERE fight_id = ?");
  q.Bind(1, fightId);
  BoardJson units = BoardJson::array();
  if (q.Step()) {
    // With exceptions off, unreadable text parses to a discarded value, which is no array, so the
    // team stays empty.
    BoardJson stored = BoardJson::parse(q.Text(0), nullptr, false);
    if (stored.is_array()) units = std::move(stored);
  }
  return BoardJson{{"units", std::move(units)}};
}

// The best fight comes first in the query's order, so the first row seen for a player is kept and
// later ones are dropped: of 100 and 80 only 100 stays. The guild filter acts before that choice,
// so a member's best is taken among the fights made for that guild.
std::vector<WantedBossEntry> WantedBossBoards::Players(GameDatabase::Transaction& t, int64_t bossId,
                                                       std::optional<int64_t> guild) {
  auto s = t.Prepare(
      "SELECT id, player_id, guild_id, score, time FROM wanted_boss_fight WHERE boss_id = ?1 AND valid = 'valid'"
      " AND (?2 = 0 OR guild_id = ?3) ORDER BY score DESC, time ASC, id ASC");
  // The flag in ?2 tells "no guild given" from guild 0, which selects just the fights made without
  // a guild.
  s.Bind(1, bossId).Bind(2, static_cast<int64_t>(guild.has_value())).Bind(3, guild.value_or(0));
  std::vector<WantedBossEntry> board;
  while (s.Step()) {
    WantedBossEntry e{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4)};
    if (std::none_of(board.begin(), board.end(), [&](const WantedBossEntry& b) { return b.playerId == e.playerId; }))
      board.push_back(e);
  }
  return board;
}

// Expects one entry per player, as Players returns; a second would be added to the sum. A player's
// score counts for the guild of that best fight, whatever guild the player is in now. Members with
// 100 and 50 give 150, ahead of a rival guild's 120.
std::vector<WantedBossEntry> WantedBossBoards::Guilds(const std::vector<WantedBossEntry>& players) {
  std::vector<WantedBossEntry> guilds;
  for (const WantedBossEntry& e : players) {
    if (e.guildId == 0) continue;
    auto it = std::find_if(guilds.begin(), guilds.end(), [&](const WantedBossEntry& g) { return g.playerId == e.guildId; });
    if (it == guilds.end()) {
      guilds.push_back(WantedBossEntry{0, e.guildId, e.guildId, e.score, e.time});
    } else {
      it->score += e.score;
      // The latest of the counted fights is when the total was reached, which decides ties: times
      // 5 and 9 give 9 and lose to a guild that was done at 7.
      it->time = std::max(it->time, e.time);
    }
  }
  // Guilds equal in score and time keep the order in which their best members stood on the player
  // board.
  std::stable_sort(guilds.begin(), guilds.end(), [](const WantedBossEntry& a, const WantedBossEntry& b) {
    return a.score != b.score ? a.score > b.score : a.time < b.time;
  });
  return guilds;
}

nlohmann::ordered_json WantedBossBoards::Rewards() {
  // Generic because the two tables are arrays of different lengths, hence different types. They
  // are the same tables the mails are made from, so a changed tier shows in both.
  auto tiers = [](const auto& list) {
    BoardJson out = BoardJson::array();
    for (const Tier& tier : list)
      out.push_back({{"tier", tier.name},
                     {"reward",
                      {{"exp", tier.exp},
                       {"items", {{{"invId", 0}, {"itemId", "_Item_Crystal"}, {"quantity", tier.crystals}, {"type", "item"}}}},
                       {"units", BoardJson::array()}}}});
    return out;
  };
  return BoardJson{{"individual", tiers(kIndividual)}, {"guild", tiers(kGuild)}};
}

void WantedBossBoards::GrantSettledRewards(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs) {
  for (int64_t boss : {WantedBossCalendar::kPreviousBoss, StageDesign::kRunningWantedBoss}) {
    const auto window = WantedBossCalendar::Window(t, boss, nowMs);
    // Ranks are final only once the event has ended.
    if (!window || nowMs < window->endMs) continue;
    // Ranked over all players, without a guild filter, since the guild totals below are built from
    // the same list.
    const std::vector<WantedBossEntry> players = Players(t, boss, std::nullopt);
    const int64_t rank = RankOf(players, playerId);
    if (rank == 0) continue;  // no valid fight: nothing to reward
    const std::string event = std::to_string(boss);
    if (const Tier* tier = TierOf(kIndividual, rank))
      Mail(t, playerId, "wanted_boss_reward_" + event, "Wanted boss rewards",
           "Your place in wanted boss event " + event + ": " + std::to_string(rank) + " of " +
               std::to_string(players.size()) + ", reward tier " + tier->name + ", " +
               std::to_string(tier->exp) + " experience.",
           *tier);
    // The guild the player fought for with the best fight.
    const int64_t guild = players[static_cast<size_t>(rank - 1)].guildId;
    if (guild == 0) continue;
    const std::vector<WantedBossEntry> guilds = Guilds(players);
    // At least 1, because the player's own entry put this guild on the board. A rank past 10 has
    // no tier and sends no mail.
    const int64_t guildRank = RankOf(guilds, guild);
    if (const Tier* tier = TierOf(kGuild, guildRank))
      Mail(t, playerId, "wanted_boss_guild_reward_" + event, "Wanted boss guild rewards",
           "Your guild's place in wanted boss event " + event + ": " + std::to_string(guildRank) + " of " +
               std::to_string(guilds.size()) + ", reward tier " + tier->name + ", " +
               std::to_string(tier->exp) + " experience.",
           *tier);
  }
}

}  // namespace server
