#pragma once
// The arena's player-versus-player records as the game server sends them: seasons, boards,
// players' season records and medals, matches, and defence formations (the one the player edits
// and saves, and another player's as the server resolved it). Their own namespace keeps RankItem
// and Status apart from the wanted-boss records of the same names.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "net/CGameServer_User.h"
#include "net/WantedBoss.h"

class CSON;
class CUnitLevel;

namespace PVP {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

// Outcome for the attacker; a match without "result" reads as Win (issue decision: the values
// stay as the server numbers them).
enum class MatchResult : int32_t { Win = 0, Loss = 1, None = 2 };
enum class MatchStatus : int32_t { Playing = 0, Completed = 1 };
// A card of a defence unit as the server stores it.
enum class CardType : int32_t { Skill = 0, Weapon = 1 };
// A card of the formation the player edits: the same wire texts as CardType with the two numbers
// swapped. Both numberings are the server's and stay as they are (issue decision).
enum class PVPDefenseHouse_UnitCardType : int32_t { WEAPON = 0, SKILL = 1 };
// Phase of a season. Distinct from the wanted-boss Status (issue decision).
enum class Status : int32_t { Preparing = 0, Running = 1, Settling = 2, Settled = 3, Awarding = 4, Ended = 5 };
enum class PvpLeaderboardStatus : int32_t { Ranked = 0, Calibrating = 1, None = 2 };
// Which slice of a board, and a board of players or of guilds.
enum class QueryType : int32_t { Top = 0, Around = 1, Self = 2 };
enum class QueryRankType : int32_t { Individual = 0, Guild = 1 };

}  // namespace PVP

template <>
struct EnumNameTable<PVP::MatchResult> {
  static constexpr EnumEntry<PVP::MatchResult> entries[] = {
      {PVP::MatchResult::Win, "win"}, {PVP::MatchResult::Loss, "loss"}, {PVP::MatchResult::None, "none"}};
};
template <>
struct EnumNameTable<PVP::MatchStatus> {
  static constexpr EnumEntry<PVP::MatchStatus> entries[] = {{PVP::MatchStatus::Playing, "playing"},
                                                           {PVP::MatchStatus::Completed, "completed"}};
};
template <>
struct EnumNameTable<PVP::CardType> {
  static constexpr EnumEntry<PVP::CardType> entries[] = {{PVP::CardType::Skill, "SKILL"},
                                                        {PVP::CardType::Weapon, "WEAPON"}};
};
template <>
struct EnumNameTable<PVP::PVPDefenseHouse_UnitCardType> {
  static constexpr EnumEntry<PVP::PVPDefenseHouse_UnitCardType> entries[] = {
      {PVP::PVPDefenseHouse_UnitCardType::WEAPON, "WEAPON"}, {PVP::PVPDefenseHouse_UnitCardType::SKILL, "SKILL"}};
};
template <>
struct EnumNameTable<PVP::Status> {
  static constexpr EnumEntry<PVP::Status> entries[] = {
      {PVP::Status::Preparing, "preparing"}, {PVP::Status::Running, "running"}, {PVP::Status::Settling, "settling"},
      {PVP::Status::Settled, "settled"},     {PVP::Status::Awarding, "awarding"}, {PVP::Status::Ended, "ended"}};
};
template <>
struct EnumNameTable<PVP::PvpLeaderboardStatus> {
  static constexpr EnumEntry<PVP::PvpLeaderboardStatus> entries[] = {{PVP::PvpLeaderboardStatus::Ranked, "ranked"},
                                                                    {PVP::PvpLeaderboardStatus::Calibrating, "calibrating"},
                                                                    {PVP::PvpLeaderboardStatus::None, "none"}};
};
template <>
struct EnumNameTable<PVP::QueryType> {
  static constexpr EnumEntry<PVP::QueryType> entries[] = {
      {PVP::QueryType::Top, "top"}, {PVP::QueryType::Around, "around"}, {PVP::QueryType::Self, "self"}};
};
template <>
struct EnumNameTable<PVP::QueryRankType> {
  static constexpr EnumEntry<PVP::QueryRankType> entries[] = {{PVP::QueryRankType::Individual, "individual"},
                                                             {PVP::QueryRankType::Guild, "guild"}};
};

namespace PVP {

using User = CGameServer::CUser::CAPI_GetUser::User;

// ---- seasons, boards and medals ----

// The medal table the medals are placed in: the tiers of the game constant "PvPRank", lowest
// first (the arena's rank preview names these as its own).
struct MedalData {
  std::string m_MedalName;
  int32_t m_MedalLevel = 0;
  int32_t m_MedalScore = 0;
  int32_t m_MedalScoreMax = 0;
  int32_t m_MedalRank = 0;
  int32_t m_SafeLine = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MedalData, m_MedalName), CLIENT_FIELD(MedalData, m_MedalLevel),
                             CLIENT_FIELD(MedalData, m_MedalScore), CLIENT_FIELD(MedalData, m_MedalScoreMax),
                             CLIENT_FIELD(MedalData, m_MedalRank), CLIENT_FIELD(MedalData, m_SafeLine)};
  }
};
struct MedalInfo {
  std::vector<MedalData> m_MedalInfo;
  std::vector<float> m_WinStreakInfo;  // one multiplier per win streak, by streak count
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MedalInfo, m_MedalInfo), CLIENT_FIELD(MedalInfo, m_WinStreakInfo)};
  }
  // The table of the loaded game settings, read afresh; empty when there is none.
  static MedalInfo FromGameSetting();
  // The index of the first tier of that medal's name and level; -1 when none matches.
  int32_t IndexOf(const std::string& medal, int32_t level) const;
};

struct PvpMedal {
  std::string Medal;  // the tier's name
  int32_t MedalLevel = 0;
  int32_t MedalRank = 0;
  int32_t Index = 0;

  const std::string& RankedMedal() const { return Medal; }
  // Whether this is the last tier of the medal table; never with fewer than two tiers.
  bool IsTop() const;
  // The tier's place counted from the end of the table; n - 1 when no tier matches.
  int32_t MedalTierIndex() const;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpMedal, Medal).Key("medal"), CLIENT_FIELD(PvpMedal, MedalLevel).Key("medalLevel"),
                      CLIENT_FIELD(PvpMedal, MedalRank).Key("medalRank"), CLIENT_FIELD(PvpMedal, Index).Key("index")};
  }
};

struct PvpPlayerData : ICacheable<std::pair<std::string, std::string>> {
  std::optional<std::string> UserId;
  bool IsNpc = false;
  double Score = 0;
  int64_t Rank = 0;
  int64_t AttackWinCount = 0;
  int64_t AttackWinStreak = 0;
  int64_t AttackCount = 0;
  int64_t DefenseWinCount = 0;
  int64_t DefenseCount = 0;
  PvpLeaderboardStatus Status = PvpLeaderboardStatus::Ranked;
  std::optional<std::string> SeasonId;
  PvpMedal Medal;

  std::pair<std::string, std::string> GetCacheId() const override {
    return {UserId.value_or(""), SeasonId.value_or("")};
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpPlayerData, UserId).Key("userId"),
                      CLIENT_FIELD(PvpPlayerData, IsNpc).Key("isNpc"),
                      CLIENT_FIELD(PvpPlayerData, Score).Key("score"),
                      CLIENT_FIELD(PvpPlayerData, Rank).Key("rank"),
                      CLIENT_FIELD(PvpPlayerData, AttackWinCount).Key("attackWinCount"),
                      CLIENT_FIELD(PvpPlayerData, AttackWinStreak).Key("attackWinStreak"),
                      CLIENT_FIELD(PvpPlayerData, AttackCount).Key("attackCount"),
                      CLIENT_FIELD(PvpPlayerData, DefenseWinCount).Key("defenseWinCount"),
                      CLIENT_FIELD(PvpPlayerData, DefenseCount).Key("defenseCount"),
                      CLIENT_FIELD(PvpPlayerData, Status).Key("status"),
                      CLIENT_FIELD(PvpPlayerData, SeasonId).Key("seasonId"),
                      CLIENT_FIELD(PvpPlayerData, Medal).Key("medal")};
  }
};

// An entry of a PvP board (not the wanted-boss board's entry).
struct RankItem {
  std::optional<std::string> Id;  // a user id, or a guild id on guild boards
  double Score = 0;
  int64_t Rank = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RankItem, Id).Key("id"), CLIENT_FIELD(RankItem, Score).Key("score"),
                      CLIENT_FIELD(RankItem, Rank).Key("rank")};
  }
};

// The parameters of a board query. The board request sends them as form fields.
struct FetchScoreParam {
  std::string SeasonId;
  QueryType Query = QueryType::Top;
  int64_t Count = 0;
  QueryRankType RankType = QueryRankType::Individual;
  bool FetchData = false;
  std::string UserId;  // left out of the form when empty
  int64_t GuildId = 0;  // 0: no guild; sent even then
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(FetchScoreParam, SeasonId).Key("seasonId"),
                      CLIENT_FIELD(FetchScoreParam, Query).Key("query"),
                      CLIENT_FIELD(FetchScoreParam, Count).Key("count"),
                      CLIENT_FIELD(FetchScoreParam, RankType).Key("rankType"),
                      CLIENT_FIELD(FetchScoreParam, FetchData).Key("fetchData"),
                      CLIENT_FIELD(FetchScoreParam, UserId).Key("userId"),
                      CLIENT_FIELD(FetchScoreParam, GuildId).Key("guildId")};
  }
};

// A board reply. Its cache key is the query's season, slice, board type and guild: replies that
// differ only in count, data flag or user share one entry.
struct PvpRankResult : ICacheable<std::tuple<std::string, QueryType, QueryRankType, int64_t>> {
  int64_t Total = 0;
  int64_t MyRank = 0;
  double MyPercentile = 0;
  std::vector<RankItem> Ranks;
  std::vector<PvpPlayerData> Data;
  std::vector<PvpPlayerData> GuildData;
  FetchScoreParam QueryParam;  // set by the board request after reading

  std::tuple<std::string, QueryType, QueryRankType, int64_t> GetCacheId() const override {
    return {QueryParam.SeasonId, QueryParam.Query, QueryParam.RankType, QueryParam.GuildId};
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpRankResult, Total).Key("total"),
                      CLIENT_FIELD(PvpRankResult, MyRank).Key("myRank"),
                      CLIENT_FIELD(PvpRankResult, MyPercentile).Key("myPercentile"),
                      CLIENT_FIELD(PvpRankResult, Ranks).Key("ranks"),
                      CLIENT_FIELD(PvpRankResult, Data).Key("data"),
                      CLIENT_FIELD(PvpRankResult, GuildData).Key("guildData"),
                      CLIENT_FIELD(PvpRankResult, QueryParam).Mark(record::kIgnore)};
  }
};

class PVPSeason : public ICacheable<std::string> {
 public:
  std::optional<int32_t> Id;
  Instant TimeStart{};
  Instant TimeEnd{};
  std::optional<std::string> SeasonId;
  std::optional<std::string> PreviousSeasonId;
  std::optional<std::string> Type;
  std::optional<std::string> ChapterStageId;
  std::optional<std::string> LevelId;
  PVP::Status Status = PVP::Status::Preparing;
  ::WantedBoss::RewardTable RewardTable;  // the season's rewards by tier
  std::shared_ptr<CSON> Param;        // "round", "attackBanList", "defenseBanList"
  bool Availability = false;

  std::string GetCacheId() const override { return SeasonId.value_or(""); }
  Instant GetTimeStart() const { return TimeStart; }
  Instant GetTimeEnd() const { return TimeEnd; }
  // Running, started at or before the server time and ending after it.
  bool Playable(Instant serverTime) const;
  bool Playable() const;
  // Starting after the server time, or still preparing.
  bool NotStartYet(Instant serverTime) const;
  bool NotStartYet() const;
  // "Lobby.ArenaPvP.Title" filled with the season's round; empty without a round.
  std::string Title() const;
  std::vector<std::string> GetAttackBanList() const;
  std::vector<std::string> GetDefenseBanList() const;
  // The server's time as the season compares it: one second behind its clock.
  static Instant ServerTime();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPSeason, Id).Key("id"),
                      CLIENT_FIELD(PVPSeason, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(PVPSeason, TimeEnd).Key("timeEnd"),
                      CLIENT_FIELD(PVPSeason, SeasonId).Key("seasonId"),
                      CLIENT_FIELD(PVPSeason, PreviousSeasonId).Key("previousSeasonId"),
                      CLIENT_FIELD(PVPSeason, Type).Key("type"),
                      CLIENT_FIELD(PVPSeason, ChapterStageId).Key("chapterStageId"),
                      CLIENT_FIELD(PVPSeason, LevelId).Key("levelId"),
                      CLIENT_FIELD(PVPSeason, Status).Key("status"),
                      CLIENT_FIELD(PVPSeason, RewardTable).Key("reward"),
                      CLIENT_FIELD(PVPSeason, Param).Key("param"),
                      CLIENT_FIELD(PVPSeason, Availability).Key("availability")};
  }
};

struct PVPSeasonResult {
  std::vector<PVPSeason> SeasonData;
  std::vector<std::string> CurrentSeasonIds;
  std::vector<std::string> PreviousSeasonIds;
  std::vector<std::string> NextSeasonIds;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPSeasonResult, SeasonData).Key("seasonData"),
                      CLIENT_FIELD(PVPSeasonResult, CurrentSeasonIds).Key("currentSeasonIds"),
                      CLIENT_FIELD(PVPSeasonResult, PreviousSeasonIds).Key("previousSeasonIds"),
                      CLIENT_FIELD(PVPSeasonResult, NextSeasonIds).Key("nextSeasonIds")};
  }
};

// ---- units, defences and matches ----

// A unit of an attacking team.
struct PvpUnit {
  std::optional<std::string> UnitId;
  int32_t UnitLevel = 0;
  int32_t SkillLevel = 0;
  int32_t Passive1Level = 0;
  int32_t Passive2Level = 0;
  int32_t BreakLevel = 0;
  int32_t DefenseLevel = 0;
  int32_t ExtraStarLevel = 0;
  std::vector<std::string> AccessoryIds;

  virtual ~PvpUnit() = default;
  // The unit's level set; the favorability level keeps its default.
  CUnitLevel GetUnitLevel() const;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpUnit, UnitId).Key("unitId"),
                      CLIENT_FIELD(PvpUnit, UnitLevel).Key("unitLevel"),
                      CLIENT_FIELD(PvpUnit, SkillLevel).Key("skillLevel"),
                      CLIENT_FIELD(PvpUnit, Passive1Level).Key("passive1Level"),
                      CLIENT_FIELD(PvpUnit, Passive2Level).Key("passive2Level"),
                      CLIENT_FIELD(PvpUnit, BreakLevel).Key("breakLevel"),
                      CLIENT_FIELD(PvpUnit, DefenseLevel).Key("defenseLevel"),
                      CLIENT_FIELD(PvpUnit, ExtraStarLevel).Key("extraStarLevel"),
                      CLIENT_FIELD(PvpUnit, AccessoryIds).Key("accessoryIds")};
  }
};

struct PvpCard {
  CardType Type = CardType::Skill;
  std::optional<std::string> ActionId;  // left out of written JSON when absent
  std::optional<int32_t> Quality;       // left out of written JSON when absent
  std::string ToJson() const;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpCard, Type).Key("Type"), CLIENT_FIELD(PvpCard, ActionId).Key("ActionId"),
                      CLIENT_FIELD(PvpCard, Quality).Key("Quality")};
  }
};

// A unit of a defence as the server stores it: the same levels under the stored keys, with the
// unit's place on the field and its cards.
struct PvpDefenseUnit : PvpUnit {
  int32_t XOffset = 0;
  int32_t YOffset = 0;
  std::vector<PvpCard> Cards;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpDefenseUnit, UnitId).Key("Id"),
                      CLIENT_FIELD(PvpDefenseUnit, UnitLevel).Key("Level"),
                      CLIENT_FIELD(PvpDefenseUnit, SkillLevel).Key("SkillLevel"),
                      CLIENT_FIELD(PvpDefenseUnit, Passive1Level).Key("Passive1Level"),
                      CLIENT_FIELD(PvpDefenseUnit, Passive2Level).Key("Passive2Level"),
                      CLIENT_FIELD(PvpDefenseUnit, BreakLevel).Key("LevelBreak"),
                      CLIENT_FIELD(PvpDefenseUnit, ExtraStarLevel).Key("ExtraStarLevel"),
                      CLIENT_FIELD(PvpDefenseUnit, DefenseLevel).Key("DefenseLevel"),
                      CLIENT_FIELD(PvpDefenseUnit, XOffset).Key("XOffset"),
                      CLIENT_FIELD(PvpDefenseUnit, YOffset).Key("YOffset"),
                      CLIENT_FIELD(PvpDefenseUnit, AccessoryIds).Key("AccessoryIds"),
                      CLIENT_FIELD(PvpDefenseUnit, Cards).Key("Cards")};
  }
};

struct PVPTeam {
  std::vector<PvpUnit> Units;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(PVPTeam, Units).Key("units")}; }
};

struct StrongHold {
  std::optional<std::string> Id;  // the stronghold's unit id
  int64_t Level = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(StrongHold, Id).Key("Id"), CLIENT_FIELD(StrongHold, Level).Key("Level")};
  }
};

// Name and title of a computer-made defender.
struct Npc {
  std::optional<std::string> Name;
  std::optional<std::string> Title;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Npc, Name).Key("Name"), CLIENT_FIELD(Npc, Title).Key("Title")};
  }
};

struct DefenseParam {
  PVP::Npc Npc;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(DefenseParam, Npc).Key("npc")}; }
};

// Another player's defence as the server resolved it.
struct ConcreteDefenseHouse : ICacheable<std::string> {
  std::vector<PvpDefenseUnit> Units;
  PVP::StrongHold StrongHold;
  DefenseParam Param;
  std::optional<std::string> UserId;
  std::string GetCacheId() const override { return UserId.value_or(""); }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ConcreteDefenseHouse, Units).Key("Units"),
                      CLIENT_FIELD(ConcreteDefenseHouse, StrongHold).Key("StrongHold"),
                      CLIENT_FIELD(ConcreteDefenseHouse, Param).Key("Param"),
                      CLIENT_FIELD(ConcreteDefenseHouse, UserId).Key("UserId")};
  }
};

// ---- the defence formation the player edits and saves ----

struct PVPDefenseHouse_UnitCard {
  PVPDefenseHouse_UnitCardType Type = PVPDefenseHouse_UnitCardType::WEAPON;
  std::string InvId;  // the card's weapon; empty on a skill card
  PVPDefenseHouse_UnitCard Clone() const { return *this; }
  friend bool operator==(const PVPDefenseHouse_UnitCard&, const PVPDefenseHouse_UnitCard&) = default;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPDefenseHouse_UnitCard, Type).Key("Type"),
                      CLIENT_FIELD(PVPDefenseHouse_UnitCard, InvId).Key("InvId")};
  }
};

struct PVPDefenseHouse_StrongHold {
  std::string Id = "_EnUnit_ArenaStrongHold002";
  PVPDefenseHouse_StrongHold Clone() const { return *this; }
  friend bool operator==(const PVPDefenseHouse_StrongHold&, const PVPDefenseHouse_StrongHold&) = default;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(PVPDefenseHouse_StrongHold, Id).Key("Id")}; }
};

struct PVPDefenseHouse_Unit {
  std::string InvId;  // the player's unit
  std::vector<PVPDefenseHouse_UnitCard> Cards;
  int32_t XOffset = 0;
  int32_t YOffset = 0;
  PVPDefenseHouse_Unit Clone() const { return *this; }
  // Same unit, same place, and the same cards in the same order.
  friend bool operator==(const PVPDefenseHouse_Unit&, const PVPDefenseHouse_Unit&) = default;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPDefenseHouse_Unit, InvId).Key("InvId"),
                      CLIENT_FIELD(PVPDefenseHouse_Unit, Cards).Key("Cards"),
                      CLIENT_FIELD(PVPDefenseHouse_Unit, XOffset).Key("XOffset"),
                      CLIENT_FIELD(PVPDefenseHouse_Unit, YOffset).Key("YOffset")};
  }
};

class PVPDefenseHouse {
 public:
  PVPDefenseHouse_StrongHold StrongHold;
  std::vector<PVPDefenseHouse_Unit> Units;

  // A deep copy: changing the copy's units or cards leaves this one as it is.
  PVPDefenseHouse Clone() const { return *this; }
  // Equal stronghold, and units equal pair by pair in order.
  friend bool operator==(const PVPDefenseHouse& a, const PVPDefenseHouse& b) {
    return a.Units == b.Units && a.StrongHold == b.StrongHold;
  }
  std::vector<std::string> GetUnitInvIds() const;
  // Compact JSON with every member, defaults too: "StrongHold", then "Units" with "InvId",
  // "Cards" ("Type" by name, "InvId"), "XOffset", "YOffset". The form the server is sent.
  std::string ToJson() const;
  std::shared_ptr<CSON> ToCSON() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPDefenseHouse, StrongHold).Key("StrongHold"),
                      CLIENT_FIELD(PVPDefenseHouse, Units).Key("Units")};
  }
};

// A player's defence as stored for the season.
struct PVPDefense : ICacheable<std::string> {
  std::optional<std::string> UserId;
  bool IsNpc = false;
  PVPDefenseHouse DefenseHouse;
  DefenseParam Param;
  std::string GetCacheId() const override { return UserId.value_or(""); }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PVPDefense, UserId).Key("userId"), CLIENT_FIELD(PVPDefense, IsNpc).Key("isNpc"),
                      CLIENT_FIELD(PVPDefense, DefenseHouse).Key("defenseHouse"),
                      CLIENT_FIELD(PVPDefense, Param).Key("param")};
  }
};

// The opponent's team as unit ids, with one accessory list per unit.
struct DefenseTeam {
  std::vector<std::string> UnitIds;
  std::vector<std::vector<std::string>> AccessoryIdsList;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(DefenseTeam, UnitIds).Key("unitIds"),
                      CLIENT_FIELD(DefenseTeam, AccessoryIdsList).Key("accessoryIdsList")};
  }
};

struct PvpBattleRecord {
  int32_t EndTick = 0;
  int32_t SurviveAlly = 0;
  int32_t SurviveEnemy = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpBattleRecord, EndTick).Key("EndTick"),
                      CLIENT_FIELD(PvpBattleRecord, SurviveAlly).Key("SurviveAlly"),
                      CLIENT_FIELD(PvpBattleRecord, SurviveEnemy).Key("SurviveEnemy")};
  }
};

// Score, streak and medal of both sides before and after a match.
struct MatchChangeLog {
  float BeforeAttackScore = 0, AfterAttackScore = 0, BeforeDefenseScore = 0, AfterDefenseScore = 0;
  float AttackScoreChange = 0, DefenseScoreChange = 0;
  int32_t BeforeAttackWinStreak = 0, AfterAttackWinStreak = 0;
  float NoStreakAttackScoreChange = 0, NoStreakDefenseScoreChange = 0;
  PvpMedal BeforeAttackMedal, BeforeDefenseMedal, AfterAttackMedal, AfterDefenseMedal;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MatchChangeLog, BeforeAttackScore).Key("beforeAttackScore"),
                      CLIENT_FIELD(MatchChangeLog, AfterAttackScore).Key("afterAttackScore"),
                      CLIENT_FIELD(MatchChangeLog, BeforeDefenseScore).Key("beforeDefenseScore"),
                      CLIENT_FIELD(MatchChangeLog, AfterDefenseScore).Key("afterDefenseScore"),
                      CLIENT_FIELD(MatchChangeLog, AttackScoreChange).Key("attackScoreChange"),
                      CLIENT_FIELD(MatchChangeLog, DefenseScoreChange).Key("defenseScoreChange"),
                      CLIENT_FIELD(MatchChangeLog, BeforeAttackWinStreak).Key("beforeAttackWinStreak"),
                      CLIENT_FIELD(MatchChangeLog, AfterAttackWinStreak).Key("afterAttackWinStreak"),
                      CLIENT_FIELD(MatchChangeLog, NoStreakAttackScoreChange).Key("noStreakAttackScoreChange"),
                      CLIENT_FIELD(MatchChangeLog, NoStreakDefenseScoreChange).Key("noStreakDefenseScoreChange"),
                      CLIENT_FIELD(MatchChangeLog, BeforeAttackMedal).Key("beforeAttackMedal"),
                      CLIENT_FIELD(MatchChangeLog, BeforeDefenseMedal).Key("beforeDefenseMedal"),
                      CLIENT_FIELD(MatchChangeLog, AfterAttackMedal).Key("afterAttackMedal"),
                      CLIENT_FIELD(MatchChangeLog, AfterDefenseMedal).Key("afterDefenseMedal")};
  }
};

struct PvpMatchRecord {
  std::optional<Instant> TimeStart;
  std::optional<std::string> EndReason;
  PvpBattleRecord Record;
  MatchChangeLog ChangeLog;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(PvpMatchRecord, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(PvpMatchRecord, EndReason).Key("endReason"),
                      CLIENT_FIELD(PvpMatchRecord, Record).Key("record"),
                      CLIENT_FIELD(PvpMatchRecord, ChangeLog).Key("changeLog")};
  }
};

struct Match : ICacheable<int64_t> {
  std::optional<Instant> CreatedAt;  // ISO 8601 texts on the wire
  std::optional<Instant> UpdatedAt;
  int64_t Id = 0;
  std::optional<Instant> TimeStart;
  std::optional<Instant> TimeEnd;
  std::optional<Instant> TimeEndLimit;
  // Once the server time reaches it, the next-opponent page resigns the match.
  std::optional<Instant> TimeEndLimitClient;
  std::optional<std::string> SeasonId;
  std::optional<std::string> AttackUserId;
  PVPTeam AttackTeam;
  std::optional<std::string> DefenseUserId;
  bool DefenseIsNpc = false;
  ConcreteDefenseHouse DefenseHouse;
  MatchResult Result = MatchResult::Win;
  PvpMatchRecord MatchRecord;
  MatchStatus Status = MatchStatus::Playing;

  int64_t GetCacheId() const override { return Id; }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Match, CreatedAt).Key("createdAt").Mark(record::kIgnore),
                      CLIENT_FIELD(Match, UpdatedAt).Key("updatedAt").Mark(record::kIgnore),
                      CLIENT_FIELD(Match, Id).Key("id"),
                      CLIENT_FIELD(Match, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(Match, TimeEnd).Key("timeEnd"),
                      CLIENT_FIELD(Match, TimeEndLimit).Key("timeEndLimit"),
                      CLIENT_FIELD(Match, TimeEndLimitClient).Key("timeEndLimitClient"),
                      CLIENT_FIELD(Match, SeasonId).Key("seasonId"),
                      CLIENT_FIELD(Match, AttackUserId).Key("attackUserId"),
                      CLIENT_FIELD(Match, AttackTeam).Key("attackTeam"),
                      CLIENT_FIELD(Match, DefenseUserId).Key("defenseUserId"),
                      CLIENT_FIELD(Match, DefenseIsNpc).Key("defenseIsNpc"),
                      CLIENT_FIELD(Match, DefenseHouse).Key("defenseHouse"),
                      CLIENT_FIELD(Match, Result).Key("result"),
                      CLIENT_FIELD(Match, MatchRecord).Key("battleRecord"),
                      CLIENT_FIELD(Match, Status).Key("status")};
  }
};

struct Opponent {
  PVPDefense Defense;
  PvpPlayerData Record;
  std::optional<PVP::User> User;  // read by the user reply's own reader
  DefenseTeam Team;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Opponent, Defense).Key("defense"), CLIENT_FIELD(Opponent, Record).Key("record"),
                      CLIENT_FIELD(Opponent, Team).Key("team")};
  }
};

struct OpponentResult {
  std::optional<PVP::Opponent> Opponent;
  std::shared_ptr<PVP::Match> Match;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(OpponentResult, Opponent).Key("opponent"),
                      CLIENT_FIELD(OpponentResult, Match).Key("match")};
  }
};

struct MatchOpponentResult {
  std::shared_ptr<PVP::Match> Match;
  std::optional<PVP::Opponent> Opponent;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MatchOpponentResult, Match).Key("match"),
                      CLIENT_FIELD(MatchOpponentResult, Opponent).Key("opponent")};
  }
};

struct MatchResignResult {
  std::shared_ptr<PVP::Match> Match;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(MatchResignResult, Match).Key("match")}; }
};

struct Self {
  PVPDefense Defense;
  PvpPlayerData Record;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Self, Defense).Key("defense"), CLIENT_FIELD(Self, Record).Key("record")};
  }
};

struct UpdateDefenseResult {
  PVP::Self Self;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(UpdateDefenseResult, Self).Key("self")}; }
};

// What changed since the player last looked at the histories.
struct UncheckedChange {
  PvpMedal LastMedal;
  float LastScore = 0;
  float ScoreChange = 0;
  int32_t MatchCount = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UncheckedChange, LastMedal).Key("lastMedal"),
                      CLIENT_FIELD(UncheckedChange, LastScore).Key("lastScore"),
                      CLIENT_FIELD(UncheckedChange, ScoreChange).Key("scoreChange"),
                      CLIENT_FIELD(UncheckedChange, MatchCount).Key("matchCount")};
  }
};

struct MatchHistoryResult {
  std::vector<std::shared_ptr<PVP::Match>> Matches;
  // Present only when the server reports defences the player has not seen.
  std::optional<PVP::UncheckedChange> UncheckedChange;
  std::vector<PVP::User> Users;  // read by the user reply's own reader
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(MatchHistoryResult, Matches).Key("matches"),
                      CLIENT_FIELD(MatchHistoryResult, UncheckedChange).Key("uncheckedChange")};
  }
};

// Reads a reply text into its record: the members the declaration maps, then the date-times in
// ISO form and the users, which have readers of their own. Nothing, with the reason in error, for
// a text that is no JSON object or holds a member of the wrong kind.
template <class T>
std::optional<T> ReadReply(std::string_view json, std::string* error);

}  // namespace PVP
