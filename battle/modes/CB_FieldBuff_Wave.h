#pragma once
// The wave mode: the stage's enemies come as an ordered list of waves. A wave is spawned at once
// when the previous one is cleared (when at most its "UnitsLeftToSpawn" tracked enemies still
// stand), or when "DoNextWave" asks for it; its start and end actions run once each; the deaths
// decide the battle through the stage targets, or directly through a unit's "OnDeadAction". The
// mode also puts the player's team on the field, keeps the outcome of every wave unit for the
// stage result, counts the enemies still to come for the kill-all target, and saves its place
// so that a resumed battle goes on with the same wave.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"

class CB_BattleRecorder;

class CB_FieldBuff_Wave : public CB_FieldBuff_General {
 public:
  static constexpr const char* TYPE_NAME = "Wave";
  static constexpr const char* EVENT_DO_NEXT_WAVE = "DoNextWave";
  static constexpr const char* EVENT_WAVE_CHANGE = "WaveChange";
  static constexpr const char* WAVE_KEY = "Wave";
  static constexpr const char* WAVE_ID_KEY = "WaveId";
  // The cross-fade into a wave's own music, in seconds.
  static constexpr float kWaveMusicFade = 0.3f;

  enum class EWaveType : int32_t { Wave = 0, Boss = 1, None = 2 };
  enum class EWaveAnimation : int32_t { CLASSIC = 0, NEAREST = 1 };
  enum class EWaveActionType : int32_t { NONE = 0, CLEAN_UP_PLAYER = 1, EVENT = 2 };
  enum class EWaveAnimationMode : int32_t { NORMAL = 0, PER_SCENE = 1 };

  struct WaveInfo {
    std::string Id;
    int32_t BGM = -1;
    EWaveType WaveType = EWaveType::Wave;
    std::shared_ptr<CSON> WaveStartAction;
    std::shared_ptr<CSON> WaveEndAction;
    EWaveAnimation WaveAnimation = EWaveAnimation::NEAREST;
    std::string SceneName;
    int32_t UnitsLeftToSpawn = 0;
    bool AutoNextWave = true;
    std::vector<UnitInfo> units;
  };
  struct TeamUnitInfo {
    std::string Id;
    int32_t Level = 1, SkillLevel = 1, Passive1Level = 1, Passive2Level = 1, LevelBreak = 0, ExtraStarLevel = 0;
    EB_Team Team = EB_Team::Player1;
    std::vector<std::string> Actions;
    static constexpr auto Fields() {
      using T = TeamUnitInfo;
      return record::FieldList{CLIENT_FIELD(T, Id),          CLIENT_FIELD(T, Level),          CLIENT_FIELD(T, SkillLevel),
                        CLIENT_FIELD(T, Passive1Level), CLIENT_FIELD(T, Passive2Level), CLIENT_FIELD(T, LevelBreak),
                        CLIENT_FIELD(T, ExtraStarLevel), CLIENT_FIELD(T, Team),         CLIENT_FIELD(T, Actions)};
    }
  };
  struct CLevelInfo {
    std::vector<WaveInfo> waves;
    std::optional<WaveInfo> preSpawnWave;
    EWaveAnimationMode WaveAnimationMode = EWaveAnimationMode::NORMAL;
    std::vector<TeamUnitInfo> team;
  };

  // While true (set when a new battle is set up, unless the level is an arena or wanted-boss
  // battle) the mode keeps a battle recorder and its recorder unit.
  static inline bool GenBattleRecord = false;

  CB_FieldBuff_Wave();
  ~CB_FieldBuff_Wave() override;

  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  // Refuses, besides the general rules, a level whose waves reload the stage in another scene
  // while the level forbids saving the battle (the reload resumes from the save).
  bool CheckParam(const CSON& param, std::string& error) override;
  engine::IEnumerator LoadScenePhase() override;
  void OnPhaseSpawnUnit() override;
  void OnPhaseRevivalUnit() override;
  void OnUnitSpawn(const UnitPtr& unit) override;
  void OnUnitDead(const UnitPtr& unit) override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // The event's own copies: the task runs on after the caller's arguments are gone.
  engine::IEnumerator HandleEvent(std::string eventName, std::shared_ptr<CSON> param);
  void OnGetStatus(const std::string& key, CSON& object) override;
  void OnGetState() override;
  void OnResumeState() override;
  std::shared_ptr<CSON> EndGameBattleStatus() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // -1 asks for the next wave only when the current one moves on by itself.
  void SpawnNextWave(int32_t nextWave);
  void DoWaveAction(const std::shared_ptr<CSON>& actions);
  void CleanUpPlayer();
  void CleanUpEnemy();
  int32_t GetWaveIndexBy(const std::string& waveId) const;
  void SpawnPlayerUnit();
  // (current, total) as the menu bar and the banner show them.
  std::pair<int32_t, int32_t> getWaveDisplayNumber() const;
  // The order in which new units enter: nearest first from the player's unit nearest to their
  // centroid, each next one nearest to the last.
  static std::vector<int32_t> NearestOrder(const std::vector<CGridVector>& newUnits,
                                           const std::vector<CGridVector>& players);
  // Step task: the banner of that wave with its display numbers (the boss banner for a boss wave,
  // none for a wave of type None), once the formation has ended. The wave is the one that entered,
  // not the current one: a quick battle may have moved on before the banner's turn in the queue.
  static engine::IEnumerator PlayWaveFullAnimation(std::weak_ptr<CB_FieldBuffData> record, int32_t wave,
                                                   std::pair<int32_t, int32_t> display);

  // Reads the mode's parameters; every key of the wrong kind is logged and left at its default.
  static CLevelInfo ReadLevelInfo(const CSON& param);

  const CLevelInfo& LevelInfo() const { return LevelInfo_; }
  int32_t waveIndex = 0;
  int32_t spawnedIndex = -1;
  std::vector<int32_t> waveUnits;
  bool WaveEnded = false;
  bool WaveStarted = false;
  bool formationEnded = false;
  std::optional<CUnitStatusSet> _preWaveUnitStatus;
  std::vector<CUnitStatusSet> _waveUnitStatus;
  CUnitStatusSet _unsortedDeadUnitStatus;
  std::shared_ptr<CB_BattleRecorder> BattleRecorder;

 private:
  void SpawnCurrentWave();
  // Whether a wave unit stands in view from its spawn: its unit row's or its record's
  // "SpawnEffectTiming" begins with "FALSE" (any case). Otherwise the entry reveals it.
  static bool ShownAtSpawn(const UnitInfo& unit);
  void SendAtOnce(const std::string& eventName, std::shared_ptr<CSON> param);
  void _recordKilledUnit(int32_t unitObjId, CUnitStatus::EStatus status);
  // Queued steps outlive nothing: they hold the wave number, or the record, not the mode.
  // The entry of a new wave: its units shown in order, then the wave's display numbers in the
  // menu bar (none when no unit came).
  // The screen input stays blocked from the spawn until the banner (when banner is set) is shown;
  // the entry lifts the block at its end when it was the one that set it.
  static engine::IEnumerator WaitAnim(std::weak_ptr<CB_FieldBuffData> record, std::vector<int32_t> unitIds, bool nearest,
                                      int32_t waveNumber, std::pair<int32_t, int32_t> display, bool banner,
                                      bool unblockAtEnd);
  // The save and reload of the stage in the scene the new wave names: a battle the battle
  // controller loaded has its battle scene loaded again, resumed from the save; a battle run on
  // its own sets the same battle object up again from the save.
  static engine::IEnumerator GoToNextStageCor(std::weak_ptr<CB_FieldBuffData> record);
  void GoToNextStageScene();
  // Whether this battle may be saved, which a reload needs.
  static bool CanSaveForReload();
  bool IsTracked(int32_t id) const;

  CLevelInfo LevelInfo_;
  bool spawning_ = false;
  std::optional<int32_t> pendingNextWave_;
};

CLIENT_ENUM(CB_FieldBuff_Wave::EWaveType, Wave, Boss, None);
CLIENT_ENUM(CB_FieldBuff_Wave::EWaveAnimation, CLASSIC, NEAREST);
CLIENT_ENUM(CB_FieldBuff_Wave::EWaveActionType, NONE, CLEAN_UP_PLAYER, EVENT);
CLIENT_ENUM(CB_FieldBuff_Wave::EWaveAnimationMode, NORMAL, PER_SCENE);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Wave, CB_FieldBuff_Wave::TYPE_NAME);
