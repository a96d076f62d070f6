#pragma once
// The local game server's view of the stages of the design data: every stage of the chapter
// table with its chapter's conditions, costs and drop lists, read through the client's own table
// reader from the built-in resources the server is given, so the server opens, rewards and
// charges exactly the stages the client's pages show. The stages of the server's own modes (the
// arena season's and the wanted boss's) are known beside them, without rewards or conditions:
// those modes grant their own results.
//
// A stage is open for a player by the same rules the client's stage pages follow, evaluated on
// the player's state as the server keeps it (flags, items, unit and account levels, the running
// events, the game day's weekday in the server's time zone).
#include <cstdint>
#include <memory>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class StageDesign {
 public:
  // The modes' stages that the server publishes in its own season and boss records.
  static constexpr const char* kArenaStage = "_Stage_Arena_01";
  static constexpr const char* kArenaLevel = "_Level_Arena_01";
  static constexpr const char* kWantedBossStage = "_Stage_WantedBoss_01";
  static constexpr const char* kWantedBossLevel = "_Level_WantedBoss_01";
  // The running wanted boss, and the most any fight can score: every point comes from damage to the
  // boss, which the battle adds up in a 32-bit whole number. A fight's own bound is what the blows
  // its report shows can add up to (`HitBounds::Reachable`).
  static constexpr int64_t kRunningWantedBoss = 2;
  static constexpr int64_t kWantedBossMaxScore = 2147483647;

  struct Stage {
    std::string id, chapterId, levelId, type, clearFlag, levelName;
    int32_t levelNameValue = 0;  // the level name's number, as difficulty filters compare it
    std::vector<std::string> tags;
    int32_t stamina = 0;       // hundredths of a point, before event bonuses
    int32_t extraTargets = 0;  // the crowns a full clear needs
    int32_t dailyLimit = -1;   // plays a game day; -1 for no limit
    bool mode = false;         // one of the modes' stages
    bool skippable = true;     // the stage's parameter "Skippable"
    // A dungeon run's stage: the rooms of its level, and the rooms its win target asks for (0 for
    // other stages).
    int32_t dungeonRooms = 0;
    int32_t dungeonRoomsToWin = 0;
    // A dungeon's map as its level lays it out: for each room of its room list (a run enters the
    // first), the rooms it leads on to and the foes it may field, one list for each wave it may
    // open with (those of its wave set, or the level's first wave for a room that names none),
    // each foe with the levels (lowest, highest) the room fields it at: the room's level less and
    // plus its spread (never below 1), or the wave's own level for a room with none. Empty for
    // other stages.
    struct DungeonFoe {
      std::string unitId;
      int32_t lowest = 1, highest = 1;
    };
    struct DungeonRoom {
      std::vector<int32_t> next;
      std::vector<std::vector<DungeonFoe>> foes;
    };
    std::vector<DungeonRoom> dungeonMap;
    // Whether foes that fell (how many of each unit id at each level) are those of `rooms` rooms a
    // run can meet in a row from the map's first room, each room's foes of one wave it may open
    // with, each at a level that room fields it at, and no fallen foe counted for two rooms.
    using FallenFoes = std::map<std::pair<std::string, int64_t>, int32_t>;
    bool DungeonRoomsFell(const FallenFoes& fallen, int32_t rooms) const;
    // Whether the battle's recorder reports it to the server (a wave battle that no mode of its
    // own reports), and, for each extra target, the world tick the battle must end under (0 for a
    // target that sets none).
    bool reported = false;
    std::vector<int32_t> tickUnder;
    // The world tick past which the level's battle is over ("TickLimit"), or 0 for a level that
    // sets none.
    int64_t tickLimit = 0;
    // For each extra target, how many of the team's units may fall ("DeathLimit", 0 for
    // "NoTeammateDead"), or -1 for a target that counts no falls.
    std::vector<int32_t> fallsAllowed;
    // JSON array texts of the condition and drop lists.
    std::string lock = "[]", unlock = "[]", reward = "[]", firstTimeReward = "[]";
    // Every unit of the level's waves ("Wave" > "Wave" in order, then "PreSpawnWave") with its
    // drop list as a JSON array text ("[]" for a unit that carries nothing).
    struct WaveUnit {
      std::string unitId;
      std::string drops = "[]";
      // Its hit points at the level the wave fields it with (0 for a unit the table lacks).
      int64_t hitPoints = 0;
      // The level the wave fields it with (a dungeon's rooms field their waves at levels of their own).
      int32_t level = 1;
      // In a dungeon, the spans of levels (lowest, highest) the rooms that open its wave field it
      // at, and whether it may also stand at its own level (a wave no room with a level of its own
      // opens). Other stages field it at its own level alone.
      std::vector<std::pair<int32_t, int32_t>> roomLevels;
      bool ownLevel = true;
      bool FieldedAt(int64_t unitLevel) const;
      // Its break and extra-star levels there, which its defences grow with.
      int32_t breakLevel = 0, extraStar = 0;
      // The book page it carries ("BookPageId"), the player's once it falls; empty for none.
      std::string bookPage;
    };
    std::vector<WaveUnit> waveUnits;
    // The enemies every won battle of the stage has fought: each unit of its waves, or, in a
    // dungeon, of the waves that no room chooses among others (its first and its boss's).
    std::vector<std::string> mustLose;
    // Whether a unit of the waves at that level is one the stage fields (in a dungeon, at a level
    // the rooms that open its wave field it at).
    bool Fields(const std::string& unitId, int32_t unitLevel) const;
    // The units a wave level fights with in place of the player's team ("Team" > "Units").
    // Each with the unit level the level fields it at ("Level").
    struct LevelTeamUnit {
      std::string unitId;
      int32_t level = 1;
    };
    std::vector<LevelTeamUnit> levelTeamUnits;
    // The hit points of everything the level's waves field.
    int64_t HitPoints() const;
  };
  struct Drop {
    std::string itemId;
    int32_t count = 1;
  };

  std::vector<Stage> stages;
  // The favourability levels' rewards (the game setting "FavorabilityItem"): for each level, the
  // first entry with a quantity of magic bars or of the unit's own weapon blueprint.
  struct FavorabilityReward {
    int32_t level = 0, magicBars = 0, blueprints = 0;
  };
  std::vector<FavorabilityReward> favorabilityRewards;
  // The account's level cap (the game constant "User" > "MaxLevel"); 0 when the settings name none.
  int32_t maxAccountLevel = 0;
  // Each unit's own weapon blueprint item ("SelfWeaponBlueprint" of its row), when it names one.
  std::unordered_map<std::string, std::string> unitBlueprints;
  // What a unit is given for rising from one favourability level to another, level by level.
  std::vector<Drop> FavorabilityItems(const std::string& unitId, int32_t levelFrom, int32_t levelTo) const;
  // Skips a game day: free ones, and all of the free and paid ones but those that pay with both a
  // ticket and stamina (the game constants "SkipStage").
  int32_t dailyFreeSkips = 1, dailyMaxSkips = 1;
  // The wanted boss's entries a game day that take no paid ticket (the game constant
  // "WantedBoss" > "DailyFreeTicket").
  int32_t dailyFreeBossEntries = 2;
  // The arena's matches a game day that take no paid season ticket (the game constant "PVP" >
  // "DailyFreeTicket").
  int32_t dailyFreePvpMatches = 5;
  // The most world ticks an arena fight may last when its level sets no tick limit: far past any
  // fight the sample's defences give (a genuine match ends within a hundred ticks), so that a
  // report cannot stretch a few light blows over a fight of any length.
  int64_t arenaFightTicks = 6000;
  // The most world ticks the arena's fight may last: its level's tick limit (past which it is
  // over), else `arenaFightTicks`.
  int64_t ArenaFightTicks() const;

  // The stage an entry names: by its stage id (the level id, when sent, must be the stage's), or,
  // with no stage id, the first stage of that level in table order; none when neither matches.
  const Stage* Find(const std::string& chapterStageId, const std::string& levelId) const;
  // Whether the player may play the stage now: its chapter's and its own conditions pass, and a
  // stage that opens another chapter needs that chapter open too.
  bool Open(GameDatabase::Transaction& t, int64_t playerId, const Stage& stage, int64_t nowMs) const;
  // What one play costs in stamina (hundredths) after the running events' bonuses.
  int32_t StaminaCost(const Stage& stage, int64_t nowMs) const;
  // One draw of a drop list: every "Item" entry, all of an "AllItem" list, one of a "OneItem"
  // list; entries the list cannot read are left out.
  static std::vector<Drop> Draw(const std::string& drops, std::mt19937& random);
  // The generator of one request's draws: unpredictable, unless a local server that must repeat
  // itself (the one a fast client run starts in its own process) fixed the seed, after which the
  // n-th generator handed out is the same in every run.
  static std::mt19937 DrawGenerator();
  static void FixDrawSeed(uint32_t seed);

  // The design read from the built-in resources (only the modes' stages, logged, when they hold
  // no chapter table).
  static std::shared_ptr<const StageDesign> Get();

  // The chapters' own conditions, in table order.
  struct Chapter {
    std::string id, lock = "[]", unlock = "[]";
    std::string type;  // "Regular", "Event" ...
  };
  std::vector<Chapter> chapters;

 private:
  const Chapter* FindChapter(const std::string& id) const;
};

}  // namespace server
