#pragma once
// The battle result scene: after a won battle it reduces the battle team to the player's own
// units, sends the stage result to the game server (asking to retry when it fails), and shows what
// the server granted: the stage, its crowns, the experience gained and, on the second page, the
// rewards. Its one button advances the pages; the last press goes back to the lobby through the
// game-progress check.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "player/CB_TeamUnitData.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo_CFriendList.h"

namespace engine {
class Animator;
class Text;
}
class CUI_AnimatorController;
class CUI_UGUIButton;
class CBR_CrownController;
class CBR_FavorabilityController;
class CBR_FullImageView;
class CBR_LevelDataView;
class CBR_PlayerExpView;
class CBR_RewardView;
class CBR_ScorePanel;
class CBR_UnitIconsView;
class CBR_VictoryPoseController;
class CB_ChapterStageData;
class CB_LevelData;

class CBR_BattleResultManager : public engine::MonoBehaviour {
 public:
  enum class State : int32_t {
    Page1 = 0,
    LevelUpDone = 1,
    UnitIconAnimationDone = 2,
    FavorabilityLevelUpDone = 3,
    Page2 = 4,
    AllRewardsShown = 5,
    CanGoToLobby = 6,
    Quit = 7
  };

  float ExitToLobbyDelay = 1.0f;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBR_BattleResultManager, ExitToLobbyDelay)}; }
  engine::Ref<engine::GameObject> Page1;
  engine::Ref<engine::GameObject> Page2;
  engine::Ref<CUI_UGUIButton> NextButton;
  engine::Ref<engine::Text> NextButtonLabel;
  // The line that says the result was not taken and will be sent again (hidden otherwise).
  engine::Ref<engine::Text> PendingLabel;
  engine::Ref<CBR_LevelDataView> LevelDataView;
  engine::Ref<CBR_CrownController> CbrCrownController;
  engine::Ref<CBR_PlayerExpView> CbrPlayerExpView;
  engine::Ref<CBR_ScorePanel> ScorePanel;
  engine::Ref<CBR_FavorabilityController> CbrFavorabilityController;
  engine::Ref<CBR_UnitIconsView> CbrUnitIconsView;
  engine::Ref<CBR_RewardView> RewardView;
  engine::Ref<CBR_FullImageView> CbrFullImageView;
  engine::Ref<CBR_VictoryPoseController> VictoryPoseController;
  // The three panels that play in as the first page shows (state "Play", speed parameter "Speed").
  engine::Ref<engine::Animator> LeftPanel;
  engine::Ref<engine::Animator> BottomLeftPanel;
  engine::Ref<engine::Animator> RightPanel;

  void OnEnable() override;
  void OnDisable() override;

  engine::IEnumerator InitAndPlay();
  engine::IEnumerator Setup();
  engine::IEnumerator PlayAnimation();
  engine::IEnumerator SubmitStageResult();
  // The refused result is kept with the saved battle, to be sent again at the next start.
  void KeepResultPending();
  // Starts the additive load of the level's victory scene and ends one frame later.
  engine::IEnumerator LoadScene();
  // Ends once the load LoadScene started has ended (at once when none was started).
  engine::IEnumerator WaitSceneLoaded();
  // Loads the assets of the team's units into the asset cache.
  engine::IEnumerator PreloadAsset();
  // Puts the victory pose's graphics back, then asks to befriend the stranger who lent a unit,
  // or goes to the lobby.
  void StartBackToLobby();
  void AskToAddSupportAsFriend();
  engine::IEnumerator FriendRequestCor(std::string userId);
  CUI_AnimatorController* LeftPanelAnimationController();
  CUI_AnimatorController* BottomLeftPanelAnimationController();
  CUI_AnimatorController* RightPanelAnimationController();
  // The scene shown behind the result: the level's victory scene, else its field, else "Battle".
  static std::string VictorySceneOf(const CB_LevelData* level);
  // What a press of the one button does in the current state.
  void OnNext();
  // Leaves for the lobby through the game-progress check.
  static void LoadLobby();

  State CurrentState() const { return _currentState; }
  const std::shared_ptr<CGlobalManager::CBattleScene::CStageResult>& StageResult() const { return _stageResult; }
  // The battle team as the result shows it: the player's own units, in battle order.
  const std::vector<CB_TeamUnitData>& TeamUnits() const { return _teamUnits; }
  // The reward lines shown, in the server's order.
  static std::vector<std::string> RewardLines(const CGlobalManager::CBattleScene::CStageResult& result);
  // The battle team without empty places and others' units; the stranger's id, when one lent a unit.
  static std::vector<CB_TeamUnitData> ReduceTeam(const std::vector<CB_TeamUnitData>& team, std::string* strangerId);
  bool SetupDone() const { return _setupDone; }
  // Whether the server did not take the result, which is kept to be sent at the next start.
  bool ResultPending() const { return _resultPending; }
  const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& StrangerUserData() const { return _strangerUserdata; }
  // The asset ids the preload asked for, in order.
  const std::vector<std::string>& PreloadedIds() const { return _preloadedIds; }
  const std::string& VictorySceneName() const { return _victorySceneName; }

 private:
  void BindViews();
  // The friend request, as a task of the global manager's component (it outlives this scene).
  static engine::IEnumerator FriendRequestTask(std::string userId);

  CGlobalManager::CBattleResultScene::Param _battleResultData;
  std::shared_ptr<CB_ChapterStageData> _chapterStageData;
  std::shared_ptr<CB_LevelData> _levelData;
  std::vector<CB_TeamUnitData> _teamUnits;
  std::shared_ptr<CGlobalManager::CBattleScene::CStageResult> _stageResult;
  State _currentState = State::Page1;
  bool _canGoToLobby = false;
  bool _setupDone = false;
  bool _resultPending = false;
  bool _started = false;
  bool _skipUnitIconAnimation = false;
  int32_t _playerLvBefore = 0;
  int64_t _playerExpBefore = 0;
  int nextHandle_ = 0;
  std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData> _strangerUserdata;
  std::shared_ptr<CUI_AnimatorController> _animLeft, _animBottomLeft, _animRight;
  // The victory scene's load: started, and ended.
  bool _sceneLoadStarted = false;
  std::shared_ptr<bool> _sceneLoaded = std::make_shared<bool>(false);
  std::string _victorySceneName;
  std::vector<std::string> _preloadedIds;
};
