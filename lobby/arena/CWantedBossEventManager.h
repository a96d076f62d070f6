#pragma once
// The wanted-boss events the game server offers, each joined with its stage and level design rows,
// and their boards of players and guilds. The event list is reused for three minutes, a board for
// ninety seconds; every server entry clears both (ClearCache).
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/CUnitLevel.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/WantedBoss.h"

class CSON;
class CB_ChapterStageData;
class CB_LevelData;

class CWantedBossEventManager : public engine::MonoBehaviour {
 public:
  using Instant = WantedBoss::Instant;

  // What the pages show of an event; the numbers order the list (NOT_SHOWING first).
  enum class EWantedBossEventStatus : int32_t {
    NOT_SHOWING = 0,
    CALCULATING = 1,
    REWARD_SENDING = 2,
    ENDED = 3,
    RUNNING = 4,
    NOT_STARTED = 5
  };
  enum class EBossEventType : int32_t { TOTAL_DAMAGE = 0 };
  enum class ELeaderBoardType : int32_t {
    IndividualSelf = 0,  // read from the IndividualAround board
    IndividualAround = 1,
    IndividualTop = 2,
    GuildSelf = 3,  // read from the GuildAround board
    GuildAround = 4,
    GuildTop = 5,
    IndividualInGuild = 6
  };
  enum class ERecordType : int32_t { Individual = 0, Guild = 1 };
  enum class ERankType : int32_t { Rank = 0, Percentile = 1 };
  enum class EOwnerType : int32_t { SELF = 0, SUPPORT = 1 };

  struct CRewardTier {
    std::string TierName;
    std::vector<WantedBoss::Item> Items;  // itemId, type and quantity filled
  };
  struct CRewardTable {
    std::vector<CRewardTier> Rewards;
  };
  struct CBonusChar {
    std::string UnitId;
    std::shared_ptr<CSON> Buff;  // the list of buff descriptors
    std::string BuffIcon;        // the sprite id of the last buff's icon; empty when it has none
    std::string BuffText;        // the last buff's description
    // Where the icon comes from: the last buff's sprite board and its icon id in that board; the
    // event cache turns them into BuffIcon once the board is at hand.
    std::string BuffIconBoard, BuffIconId;
  };
  struct CLobbyUIData {
    std::string BossUnitVisualID, EnviVisualPrefabID, CameraPrefabID;
  };

  class CWantedBossEvent {
   public:
    int32_t Id = 0;
    Instant TimeStart{}, TimeEnd{};
    std::string ChapterStageId, LevelId, Type;
    std::shared_ptr<CSON> Param;
    WantedBoss::Status _status = WantedBoss::Status::Running;
    CRewardTable IndividualReward, GuildReward;

    CWantedBossEvent(std::string chapterStageId, std::string levelId);
    // Copies the server's entry and reads the stage's bonus characters and the reward tiers.
    void SetUp(const WantedBoss::WantedBoss& entry);

    // The stage row named by ChapterStageId, else the one whose level is LevelId; looked up once.
    std::shared_ptr<CB_ChapterStageData> ChapterStageData();
    // The level row of the stage row's own level; none without a stage row.
    std::shared_ptr<CB_LevelData> LevelData();
    std::string BossIconSpriteId();  // the stage parameter "Banner"
    std::string Name();
    std::string Title();  // empty without a "round"
    std::optional<CLobbyUIData> GetLobbyUIData();
    std::optional<std::string> GetBossEventObjectiveText();
    // The "round" of the parameters; 0 when it is missing or no whole number.
    int32_t Round() const;
    EWantedBossEventStatus GetStatus() const;
    EWantedBossEventStatus GetStatus(Instant now) const;
    EBossEventType GetBossEventType() const { return EBossEventType::TOTAL_DAMAGE; }
    const std::vector<CBonusChar>& GetBonusChars() const { return _BonusChars; }
    // Each bonus buff's icon from its sprite board, loading a board that is not at hand yet; a
    // board that cannot be had leaves that icon empty (logged) and the rest goes on.
    engine::IEnumerator LoadBonusIcons();

   private:
    std::shared_ptr<CB_ChapterStageData> _ChapterStageData;
    std::shared_ptr<CB_LevelData> _LevelData;
    bool stageLooked_ = false, levelLooked_ = false;
    std::vector<CBonusChar> _BonusChars;
  };

  struct CUnit {
    std::string UnitId;
    int32_t UnitLevel = 0, BreakLevel = 0;
    EOwnerType Owner = EOwnerType::SELF;
    std::string OwnerId;
    std::vector<std::string> AccessoryIds;
    // The levels a board shows the unit at: its unit and break levels with every extra star
    // (the board does not carry them), the other levels at their starting values.
    CUnitLevel GetLevel() const {
      CUnitLevel level;
      level.UnitLevel(UnitLevel);
      level.BreakLevel(BreakLevel);
      level.ExtraStarLevel(4);
      return level;
    }
  };
  struct CTeam {
    std::vector<CUnit> Units;
  };
  struct LeaderBoardRecord {
    ERecordType RecordType = ERecordType::Individual;
    int64_t Id = 0;
    ERankType RankType = ERankType::Rank;
    std::optional<std::string> RankText;
    int64_t Rank = 0;
    int32_t Score = 0;
    CTeam Team;
  };
  struct LeaderBoard {
    ELeaderBoardType LeaderBoardType = ELeaderBoardType::IndividualSelf;
    std::vector<LeaderBoardRecord> Records;
    Instant UpdateTime{};
  };

  // Refreshes the event list unless it was fetched within the last three minutes.
  engine::IEnumerator Init();
  // Forgets events and boards; the next Init fetches.
  void ClearCache();
  std::vector<std::shared_ptr<CWantedBossEvent>> GetAllWantedBossEvent() const { return _wantedBossEvent; }
  std::shared_ptr<CWantedBossEvent> GetWantedBossEvent(int32_t id) const;

  // Makes sure the board is held: fetched unless one under ninety seconds old is (force: always).
  engine::IEnumerator LoadLeaderBoard(int32_t eventId, ELeaderBoardType type, bool force);
  // The held board; for the two Self types a board of the player's own record only. None when
  // there is nothing to show.
  std::shared_ptr<LeaderBoard> GetLeaderBoard(int32_t eventId, ELeaderBoardType type) const;

  // The board that holds a type's records (the Self types read the Around boards).
  static ELeaderBoardType StoredType(ELeaderBoardType type);
  // The request of a board type for the player's guild (0: none).
  static WantedBoss::FetchScoreParam BoardRequest(int32_t eventId, ELeaderBoardType type, int64_t guildId);
  // The records of a board reply, with their rank texts against the two percentile thresholds.
  static std::vector<LeaderBoardRecord> BoardRecords(const WantedBoss::WantedBossLeaderboard& reply,
                                                     ELeaderBoardType type, int64_t individualThreshold,
                                                     int64_t guildThreshold);
  // The rank's place in the board as a percentage with two decimals; 0.00 for a total below 2.
  static std::string PercentileText(int64_t rank, int64_t total);
  // The order of the list: status, then end, then id.
  static void SortEvents(std::vector<std::shared_ptr<CWantedBossEvent>>& events, Instant now);

  // When the list was last fetched, by the server clock; the default after ClearCache.
  Instant CacheTime() const { return _cacheTime; }
  void CacheTime(Instant value) { _cacheTime = value; }
  void StoreLeaderBoard(int32_t eventId, ELeaderBoardType type, std::shared_ptr<LeaderBoard> board) {
    _leaderBoards[{eventId, StoredType(type)}] = std::move(board);
  }
  bool HasLeaderBoards() const { return !_leaderBoards.empty(); }

 private:
  std::vector<std::shared_ptr<CWantedBossEvent>> _wantedBossEvent;
  Instant _cacheTime = CacheEpoch();
  std::map<std::pair<int32_t, ELeaderBoardType>, std::shared_ptr<LeaderBoard>> _leaderBoards;

  static Instant CacheEpoch();
};
