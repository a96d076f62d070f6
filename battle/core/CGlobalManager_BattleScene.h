#pragma once
// The scene controllers of the battle (nested classes of the global manager, beside the others in
// core/app/CGlobalManager_Scene.h): the battle controller, with its parameters, its ways into a
// battle and its stage requests, and the battle result controller. They name the battle's, the
// game server's and the player's records, so they stand with the battle; root/ implements them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "net/CGameServer_Stage.h"
#include "core/base/COperationResult.h"
#include "player/CB_TeamData.h"
#include "player/CPlayerInfo_CTeamFormation.h"

// The battle controller: the parameters every battle starts with, the ways into a battle (the
// player's entry with its checks and boxes, the entry itself, the load of the battle scene, the
// resume of a battle saved on the device) and the stage requests that end or test a saved battle.
class CGlobalManager::CBattleScene : public CGlobalManager::IScene {
 public:
  using CBattleParam = CB_Manager::CBattleParam;

  static constexpr const char* ERROR_LEVEL_ERROR = "ERROR_LEVEL_ERROR";
  static constexpr const char* ItemWantedBossTicketPaid = "_Item_WantedBossTicketPaid";
  static constexpr const char* ItemWantedBossTicketFree = "_Item_WantedBossTicketFree";
  static constexpr const char* BattleLoaderScene = "BattleLoader";

  // What the player's entry from a lobby page names and which of its checks run.
  struct EnterStageWithUIParam {
    int32_t TeamIndex = 0;
    std::string FriendUserId;
    int32_t FriendReplaceIndex = 0;
    std::string ChapterStageId;
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();
    bool TrialMode = false;
    bool HandleStamina = true;
    bool HandleExplore = true;
    bool HandlePvpBanList = false;
    bool HandleWeeklyKeys = true;
    bool HandleWantedBossTicket = true;
    int32_t FriendSupportClass = 0;
  };

  // What a stage entry names; the stage request sends it.
  class CEnterBattleParam {
   public:
    using CFriendUnitData = CGameServer::CStage::CFriendUnitData;
    std::string ChapterStageId;
    std::string LevelId;
    int32_t TeamIndex = 0;
    std::string FriendUserId;
    int32_t FriendReplaceUnitIndex = 0;
    std::optional<CFriendUnitData> FriendUnitData;
    bool TrialMode = false;
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();
    int32_t FriendSupportClass = 0;
  };

  // The entered battle before it saved anything of its own: the enter reply (or a trial's
  // parameters), the trial flag and the team. Stored as the Base64 text of its message.
  struct EnterState {
    std::shared_ptr<CSON> Param = std::make_shared<CSON>();
    bool TrialMode = false;
    std::shared_ptr<CB_TeamData> TeamData = std::make_shared<CB_TeamData>();

    std::string GetSaveString() const;
    // The record read back; false (with why) for a text that is not Base64 or a message that does
    // not parse.
    static bool LoadSaveString(const std::string& text, EnterState& out, std::string* reason = nullptr);

    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(EnterState, Param).Number(1), CLIENT_FIELD(EnterState, TrialMode).Number(2),
                        CLIENT_FIELD(EnterState, TeamData).Number(3)};
    }
  };

  // The stage result as the server granted it; err is set when the server refused it.
  class CStageResult : public COperationResult {
   public:
    using CStageResultRequest = CB_Manager::CStageResultRequest;
    CStageResult(std::string levelId, std::string chapterStageId, std::string stagePass)
        : _levelId(std::move(levelId)), _chapterStageId(std::move(chapterStageId)), _stagePass(std::move(stagePass)) {}
    int32_t Exp = 0;
    int32_t Favorability = 0;
    std::vector<CGameServer::CStage::CAPI_Result::RewardItem> Items;
    std::vector<CGameServer::CStage::CAPI_Result::Unit> Units;
    CGameServer::CStage::FieldBuffResult FieldBuffResult;
    // Sends the result; on success the saved battle ends.
    engine::IEnumerator Request(CStageResultRequest stageResultRequest);
    const std::string& LevelId() const { return _levelId; }
    const std::string& ChapterStageId() const { return _chapterStageId; }
    const std::string& StagePass() const { return _stagePass; }

   private:
    std::string _levelId, _chapterStageId, _stagePass;
  };

  // Whether the server still holds the attempt of the saved battle open.
  class CGetStageState : public COperationResult {
   public:
    enum class EStageState : int32_t { NONE = 0, EXIST = 1, NOT_EXIST = 2 };
    EStageState Result = EStageState::NONE;
    engine::IEnumerator Request();
  };

  // The saved battle in the player-scoped store (CGlobalManager_GameState.h).
  class CGameState;

  CBattleScene();

  // The battle manager, once GenerateSystem has found it.
  engine::Ref<CB_Manager> BattleSystem;
  std::string BattleSystemLoadId = "_BattleSystem";
  // The parameters of the current or next battle; entry 0 of its teams holds the player's team.
  std::shared_ptr<CBattleParam> BattleParam;

  // The player's entry: runs the checks (each may ask or explain with a box) and then the entry;
  // cb hears true once the stage load has started, false when a check refused or the entry failed.
  void EnterStageWithUI(EnterStageWithUIParam p, std::function<void(bool)> cb);
  engine::IEnumerator EnterStageWithUIRoutine(EnterStageWithUIParam p, std::function<void(bool)> cb);
  // The entry itself, without boxes: the team, the enter request, the saved enter state, and the
  // start of the stage load. result->err is set on failure.
  engine::IEnumerator EnterStage(std::shared_ptr<COperationResult> result, CEnterBattleParam param);
  // Covers the screen and loads the battle scene, whose loader sets the battle up from BattleParam.
  engine::IEnumerator LoadStage(std::string levelId);
  // Creates the battle system object when there is none and waits (bounded) for its manager.
  engine::IEnumerator GenerateSystem();
  // Starts the resume of the battle saved on the device.
  void ResumeBattle();
  engine::IEnumerator ResumeBattleRoutine();
  // Gives the saved battle up.
  void ClearSavedGameState();
  std::shared_ptr<CStageResult> StageResult();
  std::shared_ptr<CGetStageState> GetStageState();

  void ClearLoading() { loading = false; }
  bool loadingFlag() const { return loading; }

  // Points the stage detail's entry and the title's saved-battle question at this controller.
  static void InstallHooks();

 private:
  engine::IEnumerator CheckDailyKeys(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer);
  engine::IEnumerator CheckWantedBossTicket(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer);
  engine::IEnumerator CheckStamina(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer);
  engine::IEnumerator CheckExplore(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team, int32_t friendReplaceIndex,
                                   std::shared_ptr<bool> answer);
  engine::IEnumerator CheckPvpBanList(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team,
                                      std::shared_ptr<bool> answer);
};

class CGlobalManager::CBattleResultScene : public CGlobalManager::IScene {
 public:
  // Filled by the battle manager and read by the battle result scene.
  class Param {
   public:
    std::string ChapterStageId;
    std::string LevelId;
    std::string UnitId;
    // A copy of the featured unit as the battle ended (none when the team left no unit).
    std::shared_ptr<CB_UnitObject> MVPUnit;
    std::vector<bool> Stars;
    int64_t BattleDuration = 0;
    // The team as it entered the battle, and what the result sends to the server.
    std::vector<CB_TeamUnitData> TeamUnits;
    CB_Manager::CStageResultRequest StageResultRequest;
  };
  void load();
  Param param;

 private:
  engine::IEnumerator Inner();
};
