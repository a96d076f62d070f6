#pragma once
// The battle manager: the one live battle of the scene. It owns the battle's id counter, its true
// world and the preview copy, the cards of every side, the unit views, the stage targets, the drop
// box and the battle's seeded card random. It sets a battle up from a stage and a team, runs the
// formation and the turn loop by delay, spawns and kills units, deals cards, and carries the
// battle to its end.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/CB_WorldData_ViewOnly.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "data/CUnitLevel.h"
#include "battle/core/IB_BattleUI.h"
#include "battle/core/IB_UnitView.h"
#include "core/base/CSingleton.h"
#include "core/cson/CSON.h"
#include "core/crypto/CGlobalID.h"
#include "core/math/CMath.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "player/CPlayerInfo.h"

class CB_Buff_EventSubscriber;
class CB_ActionContainer;
class CB_Manager_DropBox;
class CB_Manager_Collision;
class CB_LevelData;
class CB_ChapterStageData;
class CB_TeamData;
class CB_UnitData;

class CB_Manager : public CSingleton<CB_Manager> {
 public:
  enum class EWorldMode : int32_t { TRUE = 0, MOCK = 1 };
  enum class EGameMode : int32_t { GAME = 0, SIMULATOR = 1 };
  enum class EEndGameResult : int32_t { NOT_END = 0, WIN = 1, LOSE = 2 };
  enum class EGamePhase : int32_t {
    SETUP = 0,
    FORMATION = 1,
    ON_TICK = 2,
    TURN_START_BUFF = 3,
    UNIT_TURN = 4,
    TURN_END_BUFF = 5,
    NEXT = 6,
    ENDED = 7
  };
  // The player's game speed: 1, 1.5, 2 and 4 times.
  enum class EGameSpeed : int32_t { S1 = 0, S2 = 1, S3 = 2, S4 = 3 };

  using UnitPtr = CB_WorldData::UnitPtr;
  using UnitList = CB_WorldData::UnitList;
  using ContainerPtr = std::shared_ptr<CB_ActionContainer>;

  static constexpr const char* EVENT_GAME_START = "GameStart";
  static constexpr const char* EVENT_GAME_RESUMED = "GameResumed";
  static constexpr const char* EVENT_FORMATION_START = "FormationStart";
  static constexpr const char* EVENT_FORMATION_END = "FormationEnd";
  static constexpr const char* EVENT_GAME_WIN = "GameWin";
  static constexpr const char* EVENT_GAME_LOSE = "GameLose";
  static constexpr const char* EVENT_GAME_GIVE_UP = "GameGiveUp";
  static constexpr const char* EVENT_REVIVAL = "Revival";
  static constexpr const char* EVENT_UNIT_SPAWNED = "UnitSpawned";
  static constexpr const char* EMPTY_ACTION = "_Act_Empty";
  static constexpr const char* SYSTEM_UNIT = "_Unit_SystemUnit";

  // What a battle is started with.
  struct CBattleParam {
    std::string chapterStageId;
    std::string levelId;
    std::string stagePass;
    std::vector<std::shared_ptr<CB_TeamData>> teamData;
    std::shared_ptr<CSON> param = std::make_shared<CSON>();
    bool trialMode = false;
    bool resume = false;
    bool canSave = true;
    bool loadscene = true;
    bool fadeOutLoading = true;
    std::function<bool(const std::vector<CGridVector>&)> formationCallback;

    // The stored members; the flags and the callback are never saved.
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CBattleParam, chapterStageId).Number(1),
                        CLIENT_FIELD(CBattleParam, levelId).Number(2),
                        CLIENT_FIELD(CBattleParam, stagePass).Number(3),
                        CLIENT_FIELD(CBattleParam, teamData).Number(4),
                        CLIENT_FIELD(CBattleParam, param).Number(5),
                        CLIENT_FIELD(CBattleParam, trialMode).Number(6)};
    }
  };

  // The whole battle as one saved record (CB_Manager_State.h).
  struct State;

  // What a unit is spawned from.
  struct SpawnUnitParameter {
    std::string unitId;
    std::string name;
    CGridVector position;
    CRotation rotation;
    EB_Team team = EB_Team::World;
    int32_t teamIndex = -1;
    IB_UnitView::EBehaviourType behaviour = IB_UnitView::EBehaviourType::NONE;
    std::shared_ptr<CSON> behaviourParam = std::make_shared<CSON>();
    std::shared_ptr<CSON> unitParam = std::make_shared<CSON>();
    CUnitLevel level;
    CPlayerInfo::EOwnership Ownership = CPlayerInfo::EOwnership::NPC;
    bool IsOwnerGuildMember = false;
    bool loadDefenseSkill = false;
    std::vector<std::string> accessoryIds;
  };

  // The battle's time scales: the engine's time scale is their product, or the true scale while
  // locked.
  class GameTime {
   public:
    static void ResetAll(EGameSpeed speed = EGameSpeed::S1);
    static float uiTimeScale() { return _uiTimeScale; }
    static void uiTimeScale(float v);
    static float timeScale() { return _timeScale; }
    static void timeScale(float v);
    static float gameTimeScale() { return _gameTimeScale; }
    static void gameTimeScale(float v);
    static float trueTimeScale() { return _trueTimeScale; }
    static void trueTimeScale(float v);
    static float SpeedScale(EGameSpeed speed);
    static inline bool LockTimeScale = false;

   private:
    static void Apply();
    static inline float _uiTimeScale = 1.0f;
    static inline float _timeScale = 1.0f;
    static inline float _gameTimeScale = 1.0f;
    static inline float _trueTimeScale = 1.0f;
  };

  CB_Manager();
  ~CB_Manager() override;

  // ---- Worlds ----
  // The world battle code reads: the preview copy in MOCK mode, else the true world.
  CB_WorldData* WorldData() const;
  CB_WorldData_True* TrueWorldData() const { return _trueWorldData.get(); }
  const std::shared_ptr<CB_WorldData_True>& TrueWorldDataPtr() const { return _trueWorldData; }
  EWorldMode WorldMode() const { return _worldMode; }
  // Switching from TRUE to MOCK makes a fresh preview copy of the true world.
  void WorldMode(EWorldMode mode);
  // Sets the preview copy that MOCK mode reads.
  void MockWorld(std::shared_ptr<CB_WorldData> world) { _mockWorld = std::move(world); }
  UnitPtr SystemUnit() const;
  std::shared_ptr<CB_TurnData_True> m_currentTurnData() const { return m_currentTurnDataTrue; }
  UnitPtr m_currentUnit() const;
  bool IsCurrentUnit(int32_t id) const;

  // ---- Phase and pause ----
  EGamePhase gamePhase() const { return __gamePhase; }
  // The guarded setter: an ENDED phase stays ENDED.
  void _gamePhase(EGamePhase phase) {
    if (__gamePhase != EGamePhase::ENDED) __gamePhase = phase;
  }
  void SetGamePhase(EGamePhase phase) { __gamePhase = phase; }
  EGameMode GameMode() const { return _gameMode; }
  EEndGameResult GameResult() const { return _gameResult; }
  int32_t Pause();
  void Unpause(int32_t token);
  bool IsPause() const { return !_pauseTokens.empty(); }

  // ---- Turn loop ----
  engine::IEnumerator GameLoop();
  // Lowers the delays of a queue sorted by ProcessUnitQueue; returns the time that passed.
  static float ProcessDelay(const UnitList& unitQueue);
  // Sorts the units by time to act (ties by offset), renumbers their offsets 0, 1, 2, ... and,
  // when asked, stores the order as the true world's queue.
  static void ProcessUnitQueue(UnitList& sortUnitQueue, bool assignToWorld);
  engine::IEnumerator OnTick(UnitList units);
  engine::IEnumerator OnTurnStart(std::shared_ptr<CB_TurnData> turnData);
  engine::IEnumerator OnTurnEnd(std::shared_ptr<CB_TurnData> turnData);
  engine::IEnumerator WaitTickAnimation(int32_t unitDelay, int32_t tick);
  // Delivers a custom event to the units (all units of WorldData when none are given), then to
  // the true world's field buffs; every receiver shares the one parameter object.
  engine::IEnumerator SendCustomMessage(std::string eventName, std::shared_ptr<CSON> cson,
                                        std::optional<UnitList> units = std::nullopt);
  // Lets every field buff fill the element for the name.
  void GetCustomParam(const std::string& eventName, CSON::Element& ele);
  // Lets every field buff of the true world add its answer for the key to the object.
  void GetFieldBuffStatus(const std::string& key, CSON& object);
  engine::IEnumerator ResetUnitHud(UnitList units);

  // ---- Units ----
  // The new unit's id, or -1 when the unit table has no such unit.
  int32_t SpawnUnit(const SpawnUnitParameter& sud, bool triggerSpawnEvent);
  void TriggerSpawnEvent(const UnitPtr& target);
  // The system unit's spawn event run inline: ends when its single action has.
  engine::IEnumerator TriggerSpawnEventCor();
  // Takes a unit out of the battle: the world's death, its cards, its drops.
  void KillUnit(int32_t unitId);
  // Drops the unit's view and destroys its scene object (nothing for an id the true world lacks).
  void CleanUpUnit(int32_t unitId);
  std::shared_ptr<IB_UnitView> UnitView(int32_t unitId) const;

  // ---- Cards ----
  int32_t GetTeamHandCardMaxCount(EB_Team team);
  void FillGauge(EB_Team team, int32_t cardGauge, bool showInUI);
  int32_t RemoveRandomCardFromDeck(EB_Team team, const std::string& className, const ContainerPtr& discardingCard);
  std::vector<ContainerPtr> GetCardsInHand(EB_Team team);
  std::vector<ContainerPtr> GetCardsInHand(const UnitPtr& unitObject);
  int32_t RemoveCardInHand(int32_t id);
  void DiscardAndReplaceCardInHard(int32_t id);
  void ReplaceCardInHard(EB_Team team, int32_t handIndex, const std::string& classToDraw, const ContainerPtr& cardToDiscard);
  // The battle's generator for every draw of the battle (buffs, AI, summons as well as cards):
  // in MOCK world mode the copy taken when the mode was entered, so that a preview, and every
  // trigger it sets off in the preview's clones, never moves the true battle's draws.
  CMath::Random& Random() { return CardRandom(); }
  // The side record and the generator that card operations use: while previews run in MOCK
  // world mode, copies taken when the mode was entered, so that a preview that draws leaves the
  // true hands, decks and card random untouched.
  std::shared_ptr<CB_TeamStatus> CardTeamStatus(EB_Team team);
  CMath::Random& CardRandom() { return _worldMode == EWorldMode::MOCK && _mockRandom ? *_mockRandom : *random; }
  void ResetCardRandom(int32_t seed) { random = std::make_unique<CMath::Random>(seed); }
  ContainerPtr GetContainer(int32_t id) const;
  // Builds a card of the action row with a fresh battle id; null (logged) when the row is missing.
  static ContainerPtr BuildContainer(const std::string& actionId, EWeaponQuality quality, bool withId);

  // ---- End of battle ----
  EEndGameResult CheckEndGame(bool forceCheck);
  // Whether every clear target is reached (true when there is none).
  bool IsGameClear() const;
  bool IsTimesUp();
  void Win();
  void Lose();
  void GiveUpAndLose();
  engine::IEnumerator AskAndRevival(std::function<void(bool)> onRevival);
  engine::IEnumerator RevivalCor();
  void GoToResult();
  void ResetGamePhase();
  void LogStageFail();
  // The unit the result scene features, and its unit row id in the result's parameters.
  UnitPtr MVPUnit;
  // The stage result: stars, whether the stage is cleared, and the field buffs' end statuses.
  struct CStageResultRequest {
    std::vector<bool> Stars;
    bool GameClear = false;
    std::shared_ptr<CSON> BattleStatus = std::make_shared<CSON>();
  };
  CStageResultRequest MakeStageResult();

  // ---- Set-up and flow ----
  engine::IEnumerator Setup(std::shared_ptr<CBattleParam> battleParam);
  engine::IEnumerator Game();
  engine::IEnumerator Formation();
  engine::IEnumerator WaitUntilSetup();
  void AddGameStartBuff(int32_t containerId);
  void AddGameStartBuff(const ContainerPtr& container, const UnitPtr& target);
  void AddGameStartFromLevel();
  // The level's parameters (an empty object without a level).
  std::shared_ptr<CSON> LevelParam() const;
  const std::shared_ptr<CB_LevelData>& levelData() const { return _levelData; }
  // The level row is set by the set-up; a lobby page that reuses the manager may set it itself.
  void levelData(std::shared_ptr<CB_LevelData> level) { _levelData = std::move(level); }
  const std::shared_ptr<CB_ChapterStageData>& chapterStageData() const { return _chapterStageData; }
  const std::shared_ptr<CBattleParam>& battleParam() const { return _BattleParam; }
  // The set-up sets the parameters; a battle driven without its set-up (a tool, a test) sets them.
  void battleParam(std::shared_ptr<CBattleParam> param) { _BattleParam = std::move(param); }
  bool setupEnded() const { return setupend; }
  // Whether set-up refused the battle (a bad level or stage row); the player is sent back.
  bool setupFailed() const { return setupFailed_; }
  static bool SetUpEnded() { return Instance() && Instance()->setupend; }

  // ---- Saved battle ----
  // The whole battle, captured now: every part the live battle may go on changing is a copy.
  std::shared_ptr<State> GetCurrentState();
  // Saves the battle when the battle parameters and the level allow it: the capture now, the
  // writing on a background worker, then the stored record. A save that is not forced is dropped
  // while another is being written; a forced one waits for it and is written to disk at once.
  // reuslt (optional) hears true once the save is stored, false when the battle has ended or the
  // writing failed (the stored record then stays as it was).
  void SaveGameState(bool forceSave, std::function<void(bool)> reuslt = nullptr);
  // The stored battle, or null when there is none that can be resumed; a stored record that
  // cannot be read is cleared, with one line that names why.
  static std::shared_ptr<State> LoadGameState();
  bool gamestate_saving = false;
  // Completed saves, modulo 5: the store is written to disk on the first and every fifth one.
  static inline int32_t saveCounter = 0;

  // ---- Resources ----
  engine::IEnumerator PreloadAssetDependency();
  void GetBattleAssetId(std::vector<std::string>& list);
  engine::IEnumerator SetUpBGM();
  engine::IEnumerator CleanUp();
  engine::IEnumerator CleanResources();
  // Destroys each object still alive.
  static engine::IEnumerator RemoveGO(std::vector<engine::Ref<engine::GameObject>> list);
  // Warms a list of assets up: every template is made once at the battle camera (its animation
  // sequences run their preload callbacks) and destroyed; every sprite is loaded. Spread over
  // frames by a budget of half a frame of wall time.
  engine::IEnumerator PreloadObj(std::vector<std::string> loadListArr);
  // The music control's playlist: the clip ids that loaded, in order.
  const std::vector<std::string>& BGM() const { return bgm_; }

  // The win, lose, extra and clear targets of the stage (defined in CB_Manager_StageTarget.h).
  class CB_Manager_StageTarget;

  // The event subscriber on the system unit (SystemUnitId), cached once found; a system unit
  // without one is given one. Null while there is no system unit.
  std::shared_ptr<CB_Buff_EventSubscriber> SystemUnitEventSubscriber();

  std::unordered_map<int32_t, ContainerPtr> m_actionContainers;
  std::unordered_map<int32_t, std::shared_ptr<IB_UnitView>> m_unitView;
  std::unique_ptr<CGlobalID> m_gobalID = std::make_unique<CGlobalID>();
  std::shared_ptr<CB_Manager_Collision> Collision;
  std::shared_ptr<CB_Manager_DropBox> DropBox;
  std::shared_ptr<CB_Manager_StageTarget> StageTarget;
  int32_t SystemUnitId = 0;
  // The battle UI; null in a headless battle, where nothing is shown and screens answer at once.
  std::shared_ptr<IB_BattleUI> BattleUI;
  EGameSpeed gameSpeed = EGameSpeed::S1;
  // The account may keep the fastest speed with a month battle card (the player's account answers
  // when there is one); else S4 becomes S3 at set-up.
  bool monthBattleCard = false;
  std::shared_ptr<CB_TurnData_True> m_currentTurnDataTrue;
  int32_t lastTick = -1;
  bool goingToResult = false;
  std::vector<std::string> atlasNames;
  std::vector<std::string> atlasNamesForSetup;
  int64_t _startTimetamp = 0;
  int64_t _endTimetamp = 0;
  int64_t _battleDuration = 0;
  // Where the battle went when it ended: "Lobby" or "BattleResult"; empty while it has not.
  std::string leftTo;

 private:
  engine::IEnumerator SaveGameStateTask(bool forceSave, std::function<void(bool)> reuslt);
  engine::IEnumerator WinFlow();
  engine::IEnumerator LoseFlow();
  engine::IEnumerator GiveUpFlow();
  engine::IEnumerator GoToResultCor();
  void EndBattle(EEndGameResult result, engine::IEnumerator (CB_Manager::*flow)());
  void LeaveToLobby();
  void ChooseFeaturedUnit(std::string& unitId);
  // One set of the side's cards: each living unit's cards from its team entry.
  void BuildDeck(EB_Team team, CB_TeamStatus& status);
  // Before a draw: a new set of the side's cards for each class list found empty whose class a
  // living unit brings cards for.
  void RefillDeck(EB_Team team, CB_TeamStatus& status);
  // The team entry whose cards the unit brings, or null (with the unit through unitOut).
  const CB_TeamUnitData* DeckEntryOf(const CB_TeamStatus& status, int32_t unitId, UnitPtr* unitOut);
  void RefreshCardBar(EB_Team team);
  std::string ChooseClassByWeight(EB_Team team, CB_TeamStatus& status);
  bool ValidateRows(std::string& error);
  void StartTask(engine::IEnumerator routine);

  std::shared_ptr<CB_WorldData_True> _trueWorldData = std::make_shared<CB_WorldData_True>();
  std::shared_ptr<CB_WorldData> _mockWorld;
  EWorldMode _worldMode = EWorldMode::TRUE;
  std::shared_ptr<CB_Buff_EventSubscriber> _SystemUnitEventSubscriber;
  std::shared_ptr<CB_LevelData> _levelData;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  std::shared_ptr<CBattleParam> _BattleParam;
  EGameMode _gameMode = EGameMode::GAME;
  EEndGameResult _gameResult = EEndGameResult::NOT_END;
  std::unique_ptr<CMath::Random> random = std::make_unique<CMath::Random>();
  EGamePhase __gamePhase = EGamePhase::SETUP;
  std::vector<int32_t> _pauseTokens;
  int32_t _pause = 0;
  bool setupend = false;
  bool setupFailed_ = false;
  std::vector<std::string> bgm_;
  // What a preview's card operations change instead of the true records.
  std::vector<std::pair<EB_Team, std::shared_ptr<CB_TeamStatus>>> _mockTeamStatus;
  std::unique_ptr<CMath::Random> _mockRandom;
  std::unordered_map<int32_t, ContainerPtr> _mockContainers;
};

CLIENT_ENUM(CB_Manager::EWorldMode, TRUE, MOCK);
CLIENT_ENUM(CB_Manager::EGameMode, GAME, SIMULATOR);
CLIENT_ENUM(CB_Manager::EEndGameResult, NOT_END, WIN, LOSE);
CLIENT_ENUM(CB_Manager::EGamePhase, SETUP, FORMATION, ON_TICK, TURN_START_BUFF, UNIT_TURN, TURN_END_BUFF, NEXT, ENDED);
CLIENT_ENUM(CB_Manager::EGameSpeed, S1, S2, S3, S4);
