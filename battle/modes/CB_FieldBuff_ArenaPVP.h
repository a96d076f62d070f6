#pragma once
// The arena mode: an attack on another player's (or an NPC's) defence formation, a stronghold
// and its defence units. The attack is won when the stronghold has fallen by the end of the
// battle and lost when it stands or when the attack's end time has been reached. The mode spawns
// the defence, follows which units of both sides are alive, takes over the end of the battle,
// reports its section "ArenaPVP" in the stage result and feeds a battle recorder.
//
// The defence units are another player's data: only the keys a defence needs (the unit, its
// levels, position, weapons and accessories) are taken from them; anything else is dropped with a
// log line before it is merged over the level's own unit template.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/modes/CB_FieldBuff_General.h"

class CB_BattleRecorder;

class CB_FieldBuff_ArenaPVP : public CB_FieldBuff_General {
 public:
  static constexpr const char* BuffClassName = "ArenaPVP";
  static constexpr const char* EVENT_PVP_TIME_END = "PvpTimeEnd";
  static constexpr const char* EVENT_ARENA_PVP_UI = "EVENT_ARENA_PVP_UI";
  // The tick a given-up attack reports.
  static constexpr int32_t GIVE_UP_TICK = 60;

  struct OpponentParam {
    std::string Name;
    std::string Title;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(OpponentParam, Name), CLIENT_FIELD(OpponentParam, Title)}; }
  };
  struct CArenaPVPData {
    // The unit objects, read as objects by LoadData.
    std::shared_ptr<CSON> UnitTemplate;
    std::shared_ptr<CSON> StrongHold = std::make_shared<CSON>();
    std::vector<std::shared_ptr<CSON>> Units;
    std::string OpponentId;
    // The defender's display data for an NPC; empty names for a player.
    OpponentParam Opponent;
    bool IsNpc = false;
    // The attack's end, milliseconds since the Unix epoch as text; empty: no time limit.
    std::string TimeEnd;
    // Template ids of the mode's views.
    std::vector<std::string> FieldBuffView;
    UnitInfo StrongHoldUnitInfo;
    std::vector<UnitInfo> UnitsUnitInfo;
    static constexpr auto Fields() {
      using D = CArenaPVPData;
      return record::FieldList{CLIENT_FIELD(D, OpponentId), CLIENT_FIELD(D, Opponent).Key("OpponentParam"),
                        CLIENT_FIELD(D, IsNpc), CLIENT_FIELD(D, TimeEnd), CLIENT_FIELD(D, FieldBuffView)};
    }
  };
  struct CLevelInfo {
    CArenaPVPData ArenaPVP;
  };
  // One tracked unit: its object id and whether it is alive.
  using Tracked = std::pair<int32_t, bool>;

  // The keys a defence unit may bring from its owner.
  static const std::vector<std::string>& AllowedUnitKeys();
  // A copy of a defence unit object with only the allowed keys (the others are logged).
  static std::shared_ptr<CSON> AllowedUnit(const CSON& unit);
  static CLevelInfo LoadData(const CSON& param);

  CB_FieldBuff_ArenaPVP();
  ~CB_FieldBuff_ArenaPVP() override;

  std::string GetBuffClassName() const override { return BuffClassName; }
  void OnSetup() override;
  bool CheckParam(const CSON& param, std::string& error) override;
  void OnPhaseSpawnUnit() override;
  void OnUnitSpawn(const UnitPtr& unit) override;
  void OnUnitDead(const UnitPtr& unit) override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  void OnGetCustomParam(const std::string& eventName, CSON::Element& ele) override;
  std::shared_ptr<CSON> EndGameBattleStatus() override;
  void OnGetState() override;
  void OnResumeState() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;

  // After the ending: the result scene, or for a trial battle the lobby (no result is sent).
  static engine::IEnumerator ShowResult();

  CLevelInfo LevelInfo;
  std::shared_ptr<CB_BattleRecorder> BattleRecorder;
  Tracked HomeUnitId{-1, false};
  std::vector<Tracked> EnemyId;
  std::vector<Tracked> AllyId;
  bool giveup = false;
  bool pvpTimesUp = false;

 private:
  engine::IEnumerator HandleEvent(std::string eventName, std::shared_ptr<CSON> param);
  void SendTimeLimit();
  bool resultQueued_ = false;
  // Actions of the true battle begun and not yet ended; the time limit waits for them.
  int32_t actionsInPlay_ = 0;
  // The attack's time ran out during an action: the battle is lost as that action ends.
  bool timeEndPending_ = false;
  void LoseByTime();
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_ArenaPVP, CB_FieldBuff_ArenaPVP::BuffClassName);
