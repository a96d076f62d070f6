#pragma once
// The wanted-boss event's records as the game server sends them: the events, their rewards by
// tier (which the PvP seasons use too) and the boards of players and guilds. Their own namespace
// keeps RankItem, Status, Unit, Team and Item apart from the PvP records and the player state.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "net/Guild.h"

class CSON;

namespace WantedBoss {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

// Phase of an event. It has no preparing phase, so its numbers differ from the PvP season's
// Status (issue decision: both kept as the server numbers them).
enum class Status : int32_t { Running = 0, Settling = 1, Settled = 2, Awarding = 3, Ended = 4 };
// The server's verdict on a recorded fight.
enum class ValidStatus : int32_t { Valid = 0, Invalid = 1, Suspicious = 2 };
// A unit of the player's own, or a friend's support unit.
enum class UnitOwner : int32_t { Self = 0, Support = 1 };
enum class QueryType : int32_t { Top = 0, Around = 1, Self = 2 };

}  // namespace WantedBoss

template <>
struct EnumNameTable<WantedBoss::Status> {
  static constexpr EnumEntry<WantedBoss::Status> entries[] = {
      {WantedBoss::Status::Running, "running"}, {WantedBoss::Status::Settling, "settling"},
      {WantedBoss::Status::Settled, "settled"}, {WantedBoss::Status::Awarding, "awarding"},
      {WantedBoss::Status::Ended, "ended"}};
};
template <>
struct EnumNameTable<WantedBoss::ValidStatus> {
  static constexpr EnumEntry<WantedBoss::ValidStatus> entries[] = {{WantedBoss::ValidStatus::Valid, "valid"},
                                                                  {WantedBoss::ValidStatus::Invalid, "invalid"},
                                                                  {WantedBoss::ValidStatus::Suspicious, "suspicious"}};
};
template <>
struct EnumNameTable<WantedBoss::UnitOwner> {
  static constexpr EnumEntry<WantedBoss::UnitOwner> entries[] = {{WantedBoss::UnitOwner::Self, "self"},
                                                                {WantedBoss::UnitOwner::Support, "support"}};
};
template <>
struct EnumNameTable<WantedBoss::QueryType> {
  static constexpr EnumEntry<WantedBoss::QueryType> entries[] = {
      {WantedBoss::QueryType::Top, "top"}, {WantedBoss::QueryType::Around, "around"}, {WantedBoss::QueryType::Self, "self"}};
};

namespace WantedBoss {

struct Item {
  int64_t InvId = 0;
  std::optional<std::string> ItemId;
  int32_t Quantity = 0;
  std::optional<std::string> Type;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Item, InvId).Key("invId"), CLIENT_FIELD(Item, ItemId).Key("itemId"),
                      CLIENT_FIELD(Item, Quantity).Key("quantity"), CLIENT_FIELD(Item, Type).Key("type")};
  }
};

struct RewardUnit {
  std::optional<std::string> UnitId;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(RewardUnit, UnitId).Key("unitId")}; }
};

struct RewardPackage {
  int64_t Exp = 0;
  std::vector<Item> Items;
  std::vector<RewardUnit> Units;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RewardPackage, Exp).Key("exp"), CLIENT_FIELD(RewardPackage, Items).Key("items"),
                      CLIENT_FIELD(RewardPackage, Units).Key("units")};
  }
};

struct RewardTier {
  std::optional<std::string> Tier;  // the tier's name or rank band
  RewardPackage Reward;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RewardTier, Tier).Key("tier"), CLIENT_FIELD(RewardTier, Reward).Key("reward")};
  }
};

// Rewards by tier of the single-player board and of the guild board.
struct RewardTable {
  std::vector<RewardTier> Individual;
  std::vector<RewardTier> Guild;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RewardTable, Individual).Key("individual"),
                      CLIENT_FIELD(RewardTable, Guild).Key("guild")};
  }
};

class WantedBoss {
 public:
  int32_t Id = 0;
  Instant TimeStart{};
  Instant TimeEnd{};
  std::optional<std::string> ChapterStageId;
  std::optional<std::string> LevelId;
  std::optional<std::string> Type;
  ::WantedBoss::Status Status = ::WantedBoss::Status::Running;
  ::WantedBoss::RewardTable RewardTable;
  std::shared_ptr<CSON> Param;  // taken over by the event manager
  bool Availability = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(WantedBoss, Id).Key("id"),
                      CLIENT_FIELD(WantedBoss, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(WantedBoss, TimeEnd).Key("timeEnd"),
                      CLIENT_FIELD(WantedBoss, ChapterStageId).Key("chapterStageId"),
                      CLIENT_FIELD(WantedBoss, LevelId).Key("levelId"),
                      CLIENT_FIELD(WantedBoss, Type).Key("type"),
                      CLIENT_FIELD(WantedBoss, Status).Key("status"),
                      CLIENT_FIELD(WantedBoss, RewardTable).Key("reward"),
                      CLIENT_FIELD(WantedBoss, Param).Key("param"),
                      CLIENT_FIELD(WantedBoss, Availability).Key("availability")};
  }
};

struct WantedBossApiResult {
  std::vector<WantedBoss> BossData;
  std::vector<int64_t> CurrentBossIds;
  std::vector<int64_t> PreviousBossIds;
  std::vector<int64_t> NextBossIds;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(WantedBossApiResult, BossData).Key("bossData"),
                      CLIENT_FIELD(WantedBossApiResult, CurrentBossIds).Key("currentBossIds"),
                      CLIENT_FIELD(WantedBossApiResult, PreviousBossIds).Key("previousBossIds"),
                      CLIENT_FIELD(WantedBossApiResult, NextBossIds).Key("nextBossIds")};
  }
};

// The parameters of a board query; the board request sends them as form fields.
struct FetchScoreParam {
  int64_t WantedBossId = 0;
  QueryType Query = QueryType::Top;
  int64_t Count = 0;
  bool FetchData = false;
  std::optional<int64_t> GuildId;  // none: the whole board, and no form field
};

// An entry of a wanted-boss board (not the PvP board's entry).
struct RankItem {
  int64_t Id = 0;  // a user id or a guild id
  double Score = 0;
  int64_t Rank = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RankItem, Id).Key("id"), CLIENT_FIELD(RankItem, Score).Key("score"),
                      CLIENT_FIELD(RankItem, Rank).Key("rank")};
  }
};

struct Unit {
  std::optional<std::string> UnitId;
  int32_t UnitLevel = 0;
  int32_t BreakLevel = 0;
  std::vector<std::string> AccessoryIds;
  UnitOwner Owner = UnitOwner::Self;
  std::optional<std::string> OwnerId;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Unit, UnitId).Key("unitId"), CLIENT_FIELD(Unit, UnitLevel).Key("unitLevel"),
                      CLIENT_FIELD(Unit, BreakLevel).Key("breakLevel"),
                      CLIENT_FIELD(Unit, AccessoryIds).Key("accessoryIds"), CLIENT_FIELD(Unit, Owner).Key("owner"),
                      CLIENT_FIELD(Unit, OwnerId).Key("ownerId")};
  }
};

struct Team {
  std::vector<Unit> Units;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Team, Units).Key("units")}; }
};

// One recorded fight.
struct LeaderboardItem {
  int64_t Id = 0;
  int64_t WantedBossId = 0;
  Instant Time{};
  int64_t UserId = 0;
  std::optional<int64_t> GuildId;
  std::optional<int64_t> Score;  // none when the entry has no score (not 0)
  ::WantedBoss::Team Team;
  ValidStatus Valid = ValidStatus::Valid;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(LeaderboardItem, Id).Key("id"),
                      CLIENT_FIELD(LeaderboardItem, WantedBossId).Key("wantedBossId"),
                      CLIENT_FIELD(LeaderboardItem, Time).Key("time"),
                      CLIENT_FIELD(LeaderboardItem, UserId).Key("userId"),
                      CLIENT_FIELD(LeaderboardItem, GuildId).Key("guildId"),
                      CLIENT_FIELD(LeaderboardItem, Score).Key("score"),
                      CLIENT_FIELD(LeaderboardItem, Team).Key("team"),
                      CLIENT_FIELD(LeaderboardItem, Valid).Key("valid")};
  }
};

struct WantedBossLeaderboard {
  std::optional<int64_t> Total;
  std::optional<int64_t> MyRank;
  std::optional<double> MyPercentile;
  std::vector<RankItem> Ranks;
  std::vector<LeaderboardItem> Data;
  std::vector<::Guild> GuildData;  // read by the guild record's own reader
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(WantedBossLeaderboard, Total).Key("total"),
                      CLIENT_FIELD(WantedBossLeaderboard, MyRank).Key("myRank"),
                      CLIENT_FIELD(WantedBossLeaderboard, MyPercentile).Key("myPercentile"),
                      CLIENT_FIELD(WantedBossLeaderboard, Ranks).Key("ranks"),
                      CLIENT_FIELD(WantedBossLeaderboard, Data).Key("data")};
  }
};

// Reads a reply text into its record; nothing, with the reason in error, for a text that is no
// JSON object or holds a member of the wrong kind.
template <class T>
std::optional<T> ReadReply(std::string_view json, std::string* error);

}  // namespace WantedBoss
