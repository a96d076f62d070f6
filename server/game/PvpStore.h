#pragma once
// The local game server's store of the arena's PvP: the seasons it runs (one running after an
// ended one, with their ban lists), each player's season record and medal, and the matches. A
// player has at most one running match, which only the server opens; it ends once, for its own
// attacker, within its time limit: a win, a loss or a resign moves both sides' scores, and a
// match whose limit has passed counts as lost. Used inside the handlers' transactions by the PvP
// handlers and by the stage handlers, through which the arena's battles are entered and ended.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "server/GameDatabase.h"

namespace server {

class PvpStore {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr const char* kSeason = "pvp_s1";
  static constexpr const char* kPreviousSeason = "pvp_s0";
  static constexpr int64_t kMatchMs = 10LL * 60 * 1000;       // the server's limit of a match
  static constexpr int64_t kMatchClientMs = 9LL * 60 * 1000;  // the client resigns a little before it
  static constexpr double kStartScore = 1000;
  static constexpr double kWinScore = 30, kLossScore = 20, kDefenseWinScore = 10, kDefenseLossScore = 10;

  // The units the running season keeps out of attacks and out of defences.
  static const std::vector<std::string>& AttackBanList();
  static const std::vector<std::string>& DefenseBanList();
  static bool KnownSeason(const std::string& id);

  struct Record {
    int64_t playerId = 0;
    std::string seasonId;
    double score = kStartScore;
    int64_t attackCount = 0, attackWin = 0, attackStreak = 0, defenseCount = 0, defenseWin = 0;
  };
  static Record LoadRecord(GameDatabase::Transaction& t, int64_t playerId, const std::string& season);
  static void StoreRecord(GameDatabase::Transaction& t, const Record& r);
  // Every record of the season, best first (ties by player id), ranked from 1.
  static std::vector<Record> Board(GameDatabase::Transaction& t, const std::string& season);
  static int64_t RankOf(const std::vector<Record>& board, int64_t playerId);
  // The season's guilds, best first: a guild's score is the sum of its members' season scores
  // (members without a record add nothing); ties go to the lower guild id. Each entry's player id
  // is the guild's id.
  static std::vector<Record> GuildBoard(GameDatabase::Transaction& t, const std::string& season);
  // The running season starts a week before the server's start of day and runs four weeks; the
  // season before it ends where it starts.
  static int64_t SeasonStartMs(int64_t nowMs);
  static Json MedalJson(double score);

  // The reward tiers of a season as its record carries them ("individual" and "guild"), in the
  // order a standing is matched against them: a place ("1", "10": that place or better), a share
  // of the board ("10%": within that top share of it), then, for players, a medal ("gold_1":
  // that medal or a better one).
  static Json RewardTable();
  // The tier of that table a season's player stands in (its place of the board's players, its
  // score); empty for none.
  static std::string RewardTierOf(int64_t rank, int64_t players, double score);
  // The tier of the guilds' table a guild stands in (its place of the board's guilds); empty for
  // none.
  static std::string GuildRewardTierOf(int64_t rank, int64_t guilds);
  // Sends the player the rewards of every settled season it holds a record of, by mail, once for
  // each season, however often it is asked: its own tier's, and its guild's tier's when it was in
  // that guild before the season ended. Called when the player's mailbox is read.
  static void GrantSeasonRewards(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs);

  // The sample game's stored opponent: a player of its own (not one that logs in) with the
  // starting units, a saved defence of two of them with their weapons, and a season record a
  // little above the starting score, in the medal level a newcomer wears: the board's first stands
  // where a new player is shown, and stored players of the same standing are still met first.
  // Made once, the first time a player looks for an opponent; answers its player id.
  static constexpr const char* kSampleRivalAccount = "sample:arena-rival";
  static constexpr const char* kSampleRivalName = "Rook";
  static constexpr const char* kSampleRivalTitle = "_Item_Title_Hero";
  static constexpr double kSampleRivalScore = 1050;
  static int64_t EnsureSampleRival(GameDatabase::Transaction& t, int64_t nowMs);
  static Json RecordJson(const Record& r, int64_t rank);
  static Json RecordJson(GameDatabase::Transaction& t, int64_t playerId, const std::string& season);

  struct MatchRow {
    int64_t id = 0, attack = 0, defense = 0, timeStart = 0, timeEnd = 0, scoreChangeMilli = 0;
    std::string seasonId, status, result, house;
  };
  // The newest match of the condition (SQL over the match table's columns, with ?1 and ?2).
  static std::optional<MatchRow> FindMatch(GameDatabase::Transaction& t, const char* where, int64_t a, int64_t b = 0);
  static Json MatchJson(GameDatabase::Transaction& t, const MatchRow& m);

  // The running match as its battle meets it, the stage's "ArenaPVP" parameters: the match, the
  // defender, the end time the battle keeps (the client's limit, ahead of the server's), the
  // stronghold and the defence's units with their cards in the arena AI's order.
  static Json BattleParam(const MatchRow& m);

  enum class Outcome { Win, Loss };
  // The player's running match of that id. One whose time limit has passed is ended as lost
  // first ("timeout") and answers none, with expired set.
  static std::optional<MatchRow> Running(GameDatabase::Transaction& t, int64_t playerId, int64_t matchId,
                                         int64_t nowMs, bool* expired = nullptr);
  // Ends a running match with that outcome and why ("battle", "resign", "timeout"): both sides'
  // records and the match row. Answers the attacker's side of it as the stage results carry it
  // ("oldScore", "newScore", "attackWinStreak", "selfPvpData").
  static Json End(GameDatabase::Transaction& t, const MatchRow& m, Outcome outcome, const std::string& reason,
                  int64_t nowMs);
};

}  // namespace server
