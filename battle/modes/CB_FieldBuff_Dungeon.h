#pragma once
// The dungeon mode: a run through a map of battle rooms beside the wave mode of the same level.
// The team fights the waves of one room; when the room is beaten ("ArtifactSelect" from a wave's
// end action) the player takes one artifact of a small offer drawn with the battle's seeded
// generator, then picks the next room on the map among those linked to the current one. Entering a
// room draws its first wave and its scene from the room's wave set (avoiding recent repeats), sets
// its enemies' levels and hands over to the wave mode, whose scene change reloads the stage. The
// run ends when the team falls, when the stage's targets are met (rooms beaten), or by giving up,
// which is a victory with the rooms beaten so far. The phase, the obtained artifacts, the rooms
// left behind and the draw histories are saved, so a resumed run re-enters its selection.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/CB_BattleClock.h"
#include "battle/modes/CB_DungeonArtifactManager.h"
#include "battle/modes/CB_FieldBuff_General.h"
#include "engine/base/Math.h"

class CB_FieldBuffView_Dungeon;

class CB_FieldBuff_Dungeon : public CB_FieldBuff_General {
 public:
  static constexpr const char* BuffClassName = "Dungeon";
  static constexpr const char* EVENT_ARTIFACT_SELECT = "ArtifactSelect";
  static constexpr const char* EVENT_ROOM_SELECT = "RoomSelect";
  static constexpr const char* EVENT_SHOW_MAP = "ShowMap";
  static constexpr const char* EVENT_SHOW_ARTIFACT_LIST = "ShowArtifactList";
  static constexpr const char* EVENT_FINAL_BOSS_DIED = "FinalBossDied";
  static constexpr const char* UNIT_ARTIFACT_BOX_NAME = "ArtifactBox";
  static constexpr const char* UNIT_STATUS_ARTIFACT_SELECTION_COUNT = "ArtifactSelectionCount";
  static constexpr const char* PARAM_ROOM_BEATEN = "RoomBeaten";
  // How long a selection screen may take to come up, and how long a viewing screen may stay open
  // with the battle paused, before the mode gives up on it (logged) and the battle goes on.
  static constexpr float kScreenTimeout = 3600.0f;
  // The same bound in frames of the battle's clock.
  static constexpr int32_t kScreenTimeoutFrames = CB_BattleClock::Frames(kScreenTimeout);

  enum class EGamePhase : int32_t { GAME = 0, ARTIFACT_SELECT = 1, ROOM_SELECT = 2 };
  enum class ERoomType : int32_t { NORMAL = 0, ELITE = 1, BOSS = 2 };

  struct CRoomData {
    int32_t RoomId = 0;
    float PosX = 0.0f;
    float PosY = 0.0f;
    int32_t StartWave = 0;
    std::string StartWaveSetId;
    std::string StartWaveId;
    ERoomType RoomType = ERoomType::NORMAL;
    std::string RoomSet;
    std::string ArtifactClass = "None";
    std::vector<int32_t> NextRoom;
    int32_t Level = 0;
    int32_t LevelRandom = 0;
    static constexpr auto Fields() {
      using R = CRoomData;
      return record::FieldList{CLIENT_FIELD(R, RoomId),      CLIENT_FIELD(R, PosX),          CLIENT_FIELD(R, PosY),
                        CLIENT_FIELD(R, StartWave),   CLIENT_FIELD(R, StartWaveSetId), CLIENT_FIELD(R, StartWaveId),
                        CLIENT_FIELD(R, RoomType),    CLIENT_FIELD(R, RoomSet),       CLIENT_FIELD(R, ArtifactClass),
                        CLIENT_FIELD(R, NextRoom),    CLIENT_FIELD(R, Level),         CLIENT_FIELD(R, LevelRandom)};
    }
  };
  struct CWaveSet {
    std::string SetId;
    std::vector<std::string> WaveId;
    std::vector<std::string> SceneName;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CWaveSet, SetId), CLIENT_FIELD(CWaveSet, WaveId), CLIENT_FIELD(CWaveSet, SceneName)};
    }
  };
  struct CRoomSet {
    std::string Id;
    std::string NormalPrefab;
    std::string ElitePrefab;
    std::string BossPrefab;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CRoomSet, Id), CLIENT_FIELD(CRoomSet, NormalPrefab),
                        CLIENT_FIELD(CRoomSet, ElitePrefab), CLIENT_FIELD(CRoomSet, BossPrefab)};
    }
  };
  struct CDungeonData {
    int32_t ArtifactSelectionCount = 3;
    std::string MapName;
    std::string RoomBeatenFlagId;
    std::vector<CWaveSet> WaveSet;
    std::vector<CRoomSet> RoomSet;
    std::vector<CRoomData> RoomList;
    std::vector<std::string> FieldBuffView;
    static constexpr auto Fields() {
      using D = CDungeonData;
      return record::FieldList{CLIENT_FIELD(D, ArtifactSelectionCount), CLIENT_FIELD(D, MapName),
                        CLIENT_FIELD(D, RoomBeatenFlagId),       CLIENT_FIELD(D, WaveSet),
                        CLIENT_FIELD(D, RoomSet),                CLIENT_FIELD(D, RoomList),
                        CLIENT_FIELD(D, FieldBuffView)};
    }
  };
  struct CLevelInfo {
    CDungeonData Dungeon;
    int32_t _dungeonSeed = 0;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CLevelInfo, Dungeon), CLIENT_FIELD(CLevelInfo, _dungeonSeed)};
    }
  };
  // One obtained artifact; its saved keys are short.
  struct CObtainedArtifact {
    std::string ArtifactId;
    std::string OwnerUnitId;
    int32_t OwnerUnitObjectId = -1;
    static constexpr auto Fields() {
      using O = CObtainedArtifact;
      return record::FieldList{CLIENT_FIELD(O, ArtifactId).Key("aid"), CLIENT_FIELD(O, OwnerUnitId).Key("uid"),
                        CLIENT_FIELD(O, OwnerUnitObjectId).Key("uoid")};
    }
  };
  // One offered artifact as the selection screen shows it.
  struct CArtifactDataView {
    CB_DungeonArtifactManager::ArtifactPtr ArtifactData;
  };
  // One room as the map shows it.
  struct CRoomView {
    enum class EPosMode : int32_t { NONE = 0, CURRENT = 1, AVAILABLE = 2 };
    CRoomData RoomData;
    std::string PrefabId = "EventMecha_SquareStage001";
    std::string UnitId;
    float UnitSize = 1.0f;
    EPosMode PosMode = EPosMode::NONE;
  };
  // What the map screen is given.
  struct CMapData {
    enum class EMapMode : int32_t { Display = 0, Selection = 1 };
    std::vector<CRoomView> Rooms;
    EMapMode MapMode = EMapMode::Display;
    std::string MapName;
  };

  CLevelInfo LevelInfo;
  engine::Ref<CB_FieldBuffView_Dungeon> DungeonView;
  int32_t roomNow = 0;
  EGamePhase _gamePhase = EGamePhase::GAME;
  std::vector<int32_t> _roomBeaten;
  bool _finalBossDied = false;
  std::vector<CObtainedArtifact> obtainedArtifact;
  // Drawn entries and the number of further draws they stay left out of; walked in key order.
  std::map<std::string, int32_t> waveListHistoryList;
  std::map<std::string, int32_t> sceneNameHistoryList;
  int32_t dungeonSeed = 0;
  std::vector<engine::Vector2> _GenPosCache;

  ~CB_FieldBuff_Dungeon() override;

  std::string GetBuffClassName() const override { return BuffClassName; }
  void OnSetup() override;
  bool CheckParam(const CSON& param, std::string& error) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  void OnGetCustomParam(const std::string& eventName, CSON::Element& ele) override;
  void OnGetState() override;
  void OnResumeState() override;
  std::shared_ptr<CSON> EndGameBattleStatus() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  int32_t GetRoomBeatenCount() const {
    return static_cast<int32_t>(_roomBeaten.size()) + (_finalBossDied ? 1 : 0);
  }

  // ---- Rooms and the map ----
  const CRoomData* CurrentRoom() const { return GetRoom(roomNow); }
  const CRoomData* GetRoom(int32_t roomId) const;
  const CWaveSet* GetWaveSet(const std::string& setId) const;
  const CRoomSet* GetRoomSet(const std::string& id) const;
  // Draws one entry of the list, leaving out those drawn in the last two draws of the history.
  static std::string GetRandomStringHandleHistory(const std::vector<std::string>& list,
                                                  std::map<std::string, int32_t>& history, CMath::Random& random);
  // Gives the wave its drawn scene and the room's waves their enemies' levels, in the wave mode's
  // parameters (read again when the stage reloads).
  void AssignWaveData(int32_t waveIndex, const std::string& sceneName, int32_t unitLevel, int32_t unitLevelSpread);
  CMapData GetMapData() const;
  // Gives rooms without a position one a row below the room that leads to them.
  void GenMap();

  // ---- Steps ----
  engine::IEnumerator GoNextWave(CRoomData room, std::optional<int32_t> loadingBox);
  // Applies the chosen artifact (teamIndex -1 for the whole team) and moves on to the room choice.
  void ApplyArtifact(const CArtifactDataView& chosen, int32_t teamIndex);
  // What the map's room callback does with a tapped room.
  void OnRoomChosen(const CRoomView& room);

 private:
  static engine::IEnumerator HandleEvent(std::weak_ptr<CB_FieldBuffData> record, std::string eventName,
                                         std::shared_ptr<CSON> param);
  void SetGamePhase(EGamePhase phase, bool save);
  void WaitGoScreen(int32_t kind, float delay, bool ownTask = false);
  static engine::IEnumerator QueueScreen(std::weak_ptr<CB_FieldBuffData> record, int32_t kind, float delay,
                                         std::optional<int32_t> loadingBox, std::optional<int32_t> token, bool ownTask);
  static engine::IEnumerator ArtifactSelect(std::weak_ptr<CB_FieldBuffData> record, std::optional<int32_t> loadingBox);
  static engine::IEnumerator RoomSelect(std::weak_ptr<CB_FieldBuffData> record, float delay,
                                        std::optional<int32_t> loadingBox);
  static engine::IEnumerator ShowMap(std::weak_ptr<CB_FieldBuffData> record, std::optional<int32_t> loadingBox,
                                     std::optional<int32_t> token);
  static engine::IEnumerator ShowArtifactList(std::weak_ptr<CB_FieldBuffData> record,
                                              std::optional<int32_t> loadingBox, std::optional<int32_t> token);
  static std::shared_ptr<CB_FieldBuff_Dungeon> From(const std::weak_ptr<CB_FieldBuffData>& record);
  // A selection with no screen to show it on cannot go on: the run goes back with the error box.
  void Refuse(const std::string& why);
  void SendAtOnce(const std::string& eventName, std::shared_ptr<CSON> param);
  void ReleaseSelectionPauses();

  void DestroyViews();

  // The screens made at set-up; they go with the mode (a reload makes them anew).
  std::vector<engine::Ref<engine::GameObject>> createdViews_;
  // The pauses held while a selection is up; released when a room is entered.
  std::vector<int32_t> selectionPauses_;
  bool roomChosen_ = false;
  // This battle was resumed in a selection: its turn waits behind the selection's pause.
  bool resumedInSelection_ = false;
};

CLIENT_ENUM(CB_FieldBuff_Dungeon::EGamePhase, GAME, ARTIFACT_SELECT, ROOM_SELECT);
CLIENT_ENUM(CB_FieldBuff_Dungeon::ERoomType, NORMAL, ELITE, BOSS);
CLIENT_ENUM(CB_FieldBuff_Dungeon::CRoomView::EPosMode, NONE, CURRENT, AVAILABLE);
CLIENT_ENUM(CB_FieldBuff_Dungeon::CMapData::EMapMode, Display, Selection);
CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_Dungeon, CB_FieldBuff_Dungeon::BuffClassName);
