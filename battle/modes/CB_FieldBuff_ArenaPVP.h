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
#include "net/CGameServer_Stage.h"
#include "net/PVP.h"
#include "player/CB_TeamUnitData.h"

class CB_BattleRecorder;

class CB_FieldBuff_ArenaPVP : public CB_FieldBuff_General {
 public:
  static constexpr const char* BuffClassName = "ArenaPVP";
  static constexpr const char* EVENT_PVP_TIME_END = "PvpTimeEnd";
  static constexpr const char* EVENT_ARENA_PVP_UI = "EVENT_ARENA_PVP_UI";
  // The tick a given-up attack reports.
  static constexpr int32_t GIVE_UP_TICK = 60;
  // The result flow is queued this many action numbers behind the action that ended the battle.
  static constexpr int32_t RESULT_ACTION_OFFSET = 99997;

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
  // What the match did for the attacker, as the reward page shows it: the medal and score before
  // and after, the win streak, the account's and each team unit's experience and favourability
  // before (the views run them up to what the player holds after), and what the server granted.
  struct CPvpReward {
    struct RewardItem {
      std::string itemId;
      std::string unitId;
      int32_t count = 0;
      int32_t fromBreakLevel = 0;
      int32_t toBreakLevel = 0;
      bool newItem = false;
      bool firstTimeReward = false;
    };
    std::optional<PVP::PvpMedal> medalBefore;
    std::optional<PVP::PvpMedal> medalAfter;
    int32_t oldScore = 0;
    int32_t newScore = 0;
    int32_t attackWinStreak = 0;
    int32_t playerExpBefore = 0;
    int32_t playerExpAfter = 0;
    std::vector<CB_TeamUnitData> teamUnits;
    std::vector<int32_t> unitExpBefore;
    std::vector<int32_t> unitLevelBefore;
    std::vector<int32_t> unitFavExpBefore;
    std::vector<int32_t> unitFavLevelBefore;
    std::vector<RewardItem> rewardList;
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

  // After the ending, queued behind the action that ended the battle: the match's result page,
  // the stage result sent (offered again while it fails and the player wants), the reward page of
  // what the server granted, then the lobby. A trial battle sends nothing and goes back after the
  // result page. The loading box shown while the flow waited is dismissed by it.
  static engine::IEnumerator ShowResult(std::shared_ptr<CB_FieldBuffData> record, std::optional<int32_t> loadingBox);
  // The reward page's "before" half: the Player1 team with each unit's level, experience and
  // favourability as the player's units hold them (1, 0, 1, 0 for a unit not held), the account's
  // experience and the own medal.
  static CPvpReward RewardBefore();
  // The "after" half from the server's reply: the account's experience now, the arena's score
  // change and streak, the own record the reply carries (which becomes the own rank), and every
  // granted item and unit.
  static void RewardAfter(CPvpReward& reward, const CGameServer::CStage::FieldBuffResult& result,
                          const std::vector<CGameServer::CStage::CAPI_Result::RewardItem>& items,
                          const std::vector<CGameServer::CStage::CAPI_Result::Unit>& units);

  CLevelInfo LevelInfo;
  // The reward page's data, filled by the result flow.
  CPvpReward PvpReward;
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
  // The battle ended during an action: the result flow is queued as that action ends.
  bool resultPending_ = false;
  void QueueResult();
  static engine::IEnumerator QueueResultAfterBound(std::shared_ptr<CB_FieldBuffData> record);
  // Actions of the true battle begun and not yet ended; the time limit waits for them.
  int32_t actionsInPlay_ = 0;
  // The attack's time ran out during an action: the battle is lost as that action ends.
  bool timeEndPending_ = false;
  void LoseByTime();
};

CLIENT_REGISTER_FIELD_BUFF(CB_FieldBuff_ArenaPVP, CB_FieldBuff_ArenaPVP::BuffClassName);
