#pragma once
// The scene controllers: every change of scene goes through one of them. A caller fills the
// controller's parameter record, when it has one, and calls its load; the controller sets the
// page, covers the screen, tears the old scene down in a fixed order, loads the new scene and
// raises the scene-load events. The load runs as a step task on the global manager's object, so
// that it outlives the caller's scene. Each controller drops a load while its own runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "core/app/CLoadingScreen.h"
#include "net/COperationResult.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "lobby/CUI_URL.h"
#include "lobby/lottery/LotteryButtonData.h"

class CGlobalManager::IScene {
 public:
  virtual ~IScene() = default;

  CGlobalManager* GlobalManager();

  // Back callbacks, time scale, unload event, scheduler stop, loading boxes, the optional
  // intermediate scene and the sprite caches, in that order.
  engine::IEnumerator OnChangeSceneCleanUp(bool loadInterScene);
  engine::IEnumerator OnChangedScene();
  void CallOnSceneUnloaded();
  void CallOnSceneLoaded();

  bool IsLoading() const { return loading; }

 protected:
  // The common start of a load: false (the load is dropped) while this controller's own load
  // runs or when there is no global manager; else marks the load running and sets the page.
  bool BeginLoad(Page page);
  // Starts the routine on the global manager's object; false when there is none.
  bool StartOnGlobal(engine::IEnumerator routine);
  // A load of a built-in scene by name, waited for until it has finished.
  static engine::IEnumerator LoadBuiltIn(std::string sceneName, bool additive);
  // A load through the bundle scene loader.
  static engine::IEnumerator LoadFromBundle(std::string sceneName);
  static engine::IEnumerator FadeIn(CLoadingScreen::EMode mode);
  static void ReportLoad(const std::string& sceneName, const std::string& type);
  static engine::IEnumerator UnloadUnusedAssets();
  // The publish kit's logout; a failure is shown (title) or logged (prepare).
  static engine::IEnumerator Logout(bool showError);

  bool loading = false;
  engine::Ref<CGlobalManager> _GlobalManager;

  friend class CGlobalManager::CLobbyScene;
};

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

class CGlobalManager::CTitleScene : public CGlobalManager::IScene {
 public:
  void load(bool isLogout, std::function<void()> doneLoadingCallback);

 private:
  engine::IEnumerator Inner(std::function<void()> doneLoadingCallback);
};

class CGlobalManager::CPrepareScene : public CGlobalManager::IScene {
 public:
  void load(bool isLogout, std::function<void()> doneLoadingCallback);
  // Destroys every pack-promotion box in the loaded scenes.
  void CleanPopup();
  // Clears the chat page and team-select page singletons.
  void CleanIns();
  void Clean() {
    CleanPopup();
    CleanIns();
  }

 private:
  engine::IEnumerator Inner(std::function<void()> doneLoadingCallback);
};

class CGlobalManager::CLobbyScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    // The loading box opened for an additive load, or -1 when none was opened.
    std::optional<int32_t> EnterSceneLoadingBoxId = -1;
  };

  class CLobbyUrlHistory {
   public:
    std::vector<CUI_URL::URL> Urls;
    CUI_URL::URL CurrentUrl() const { return Urls.empty() ? CUI_URL::URL() : Urls.back(); }
    CUI_URL::URL LastUrl() const { return Urls.size() < 2 ? CUI_URL::URL() : Urls[Urls.size() - 2]; }
    void AddHistory(CUI_URL::URL url) { Urls.push_back(std::move(url)); }
    void RemoveLast() {
      if (!Urls.empty()) Urls.pop_back();
    }
    void Clear() { Urls.clear(); }
  };

  static constexpr const char* TarnwickSceneName = "TarnwickA_001 v7";

  void load(bool loadAdditive);
  // Unloads the bundle of a scene that came from a bundle (with every object loaded from it).
  void UnloadStageScene(const std::optional<std::string>& sceneName);

  CLobbyUrlHistory UrlHistory;
  Param param;
  std::optional<std::string> stageSceneName;

 private:
  engine::IEnumerator Inner(bool loadAdditive);
};

class CGlobalManager::CLotteryScene : public CGlobalManager::IScene {
 public:
  enum class ELotteryType : int32_t { CHARACTER = 0, WEAPON = 1 };
  struct LotteryItem {
    std::string ItemId;
    bool NewItem = false;
  };
  struct LotteryUnitItem {
    std::string UnitId;
    bool IsNew = false;
    int32_t FromBreakLevel = 0;
    int32_t ToBreakLevel = 0;
    int32_t MaxBreakItem = 0;
  };
  class Param {
   public:
    std::vector<LotteryItem> Items;
    std::vector<LotteryUnitItem> Units;
    std::optional<std::string> LotteryPoolId;
    CL_LotteryPage_LotteryButtonData LotteryButtonData;
    int32_t MaxUnitDailyGacha = 35;
    int32_t MaxWeaponDailyGacha = 35;
  };

  static constexpr const char* CharScene = "LotteryCharacterPage";
  static constexpr const char* WeaponScene = "LotteryWeaponPage";

  void load();

  Param param;
  std::vector<std::string> atlasNames{"UnitDetail"};

 private:
  engine::IEnumerator Inner();
};

class CGlobalManager::CStoryScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    std::string ChapterStageID;
    std::string StoryID;
    bool Debug = false;
  };
  void load();
  Param param;

 private:
  engine::IEnumerator Inner();
};

class CGlobalManager::CSimpleScene : public CGlobalManager::IScene {
 public:
  class Param {
   public:
    std::string SceneName;
    int32_t LoadingScreenMode = static_cast<int32_t>(CLoadingScreen::EMode::FULL);
  };
  void load();
  Param param;

 private:
  engine::IEnumerator Inner();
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
