/*
 * Runs the result screen after a battle: it submits the stage result, fills the views with what
 * the server granted and leads back to the lobby. OnEnable binds the views and starts InitAndPlay
 * once, which lets Setup finish before PlayAnimation begins. The two share _stageResult,
 * _teamUnits and the other fields Setup fills. _currentState ties the animation to the Next
 * button: PlayAnimation moves it on as its steps finish, and OnNext hurries or releases the wait
 * that belongs to the current state. Leaving goes through StartBackToLobby, with a friend question
 * first when a stranger's unit took part.
 */
#include "battle/result/CBR_BattleResultManager.h"

#include "assets/CAssetResolver.h"

#include "battle/result/CBR_AnalyticsHelper.h"
#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_FullImageView.h"
#include "battle/result/CBR_RewardView.h"
#include "battle/result/CBR_VictoryPose.h"
#include "battle/result/CBR_StageViews.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "data/CAssetDependencyUtility.h"
#include "data/CB_UnitData.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "core/base/CLog.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CBR_BattleResultManager);

namespace {

// How often the retry question may come back before the scene goes on with the failed result.
constexpr int32_t kMaxSubmissions = 20;
// Bounds, in real seconds, of what the scene waits on outside itself.
constexpr float kUserLookupLimit = 10.0f;
constexpr float kSceneLoadLimit = 30.0f;
constexpr float kPreloadLimit = 20.0f;
constexpr float kFriendRequestLimit = 30.0f;
// The preload's loads at the same time.
constexpr int32_t kPreloadAtOnce = 64;

// A reference that is already set is kept, so binding again changes nothing. A missing path leaves
// it empty, which is why the callers test Get(). An object that exists without the component gets
// one added.
template <class T>
void BindView(engine::Ref<T>& ref, engine::Transform* root, const char* path) {
  if (ref || !root) return;
  if (engine::Transform* t = root->Find(path)) {
    engine::GameObject* go = t->gameObject();
    T* view = go->GetComponent<T>();
    ref = engine::Ref<T>(view ? view : go->AddComponent<T>());
  }
}
void BindObject(engine::Ref<engine::GameObject>& ref, engine::Transform* root, const char* path) {
  if (ref || !root) return;
  if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::GameObject>(t->gameObject());
}
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->text(std::move(value));
}

}  // namespace

// The paths start at this component's own transform. Has to run before the button, the views or
// the panel controllers are used.
void CBR_BattleResultManager::BindViews() {
  engine::Transform* root = transform();
  BindObject(Page1, root, "Canvas/Page1");
  BindObject(Page2, root, "Canvas/Page2");
  BindView(NextButton, root, "Canvas/Next");
  BindView(NextButtonLabel, root, "Canvas/Next/Label");
  BindView(PendingLabel, root, "Canvas/Pending");
  BindView(LevelDataView, root, "Canvas/Page1/LevelData");
  BindView(CbrCrownController, root, "Canvas/Page1/Crowns");
  BindView(CbrPlayerExpView, root, "Canvas/Page1/PlayerExp");
  BindView(ScorePanel, root, "Canvas/Page1/Score");
  BindView(CbrUnitIconsView, root, "Canvas/Page1/Units");
  BindView(CbrFavorabilityController, root, "Canvas/Page1/Favorability");
  BindView(RewardView, root, "Canvas/Page2/Rewards");
  BindView(CbrFullImageView, root, "Canvas/FullImage");
  BindView(VictoryPoseController, root, "VictoryPose");
  // Unlike the views, an animator is not added when the panel has none; the reference then stays
  // empty.
  for (auto [ref, path] : {std::pair{&LeftPanel, "Canvas/LeftPanel"}, std::pair{&BottomLeftPanel, "Canvas/BottomLeftPanel"},
                           std::pair{&RightPanel, "Canvas/RightPanel"}})
    if (!*ref)
      if (engine::Transform* t = root->Find(path))
        if (auto* anim = t->gameObject()->GetComponent<engine::Animator>()) *ref = engine::Ref<engine::Animator>(anim);
}

namespace {
// Made at the first call and kept in the given member. The animator is read only then, so the
// panels must be bound before.
CUI_AnimatorController* PanelController(std::shared_ptr<CUI_AnimatorController>& made, const engine::Ref<engine::Animator>& anim) {
  if (!made) made = std::make_shared<CUI_AnimatorController>(anim.Get(), 0, "Speed", "Play");
  return made.get();
}
}  // namespace

CUI_AnimatorController* CBR_BattleResultManager::LeftPanelAnimationController() { return PanelController(_animLeft, LeftPanel); }
CUI_AnimatorController* CBR_BattleResultManager::BottomLeftPanelAnimationController() {
  return PanelController(_animBottomLeft, BottomLeftPanel);
}
CUI_AnimatorController* CBR_BattleResultManager::RightPanelAnimationController() { return PanelController(_animRight, RightPanel); }

// The victory scene wins over the level's own scene; a level that names neither, or no level at
// all, gives "Battle".
std::string CBR_BattleResultManager::VictorySceneOf(const CB_LevelData* level) {
  if (level && !level->m_victoryScene.view().empty()) return std::string(level->m_victoryScene.view());
  if (level && !level->m_sceneName.view().empty()) return std::string(level->m_sceneName.view());
  return "Battle";
}

// Ends once the load has been started, not when it is done; WaitSceneLoaded is the task that waits
// for it.
engine::IEnumerator CBR_BattleResultManager::LoadScene() {
  _victorySceneName = VictorySceneOf(_levelData.get());
  co_yield nullptr;
  _sceneLoadStarted = true;
  // The load gets its own share of the flag, so it can report its end without touching this
  // component.
  auto loaded = _sceneLoaded;
  *loaded = false;
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  // With no bundles nothing will ever load, so the flag is set at once and a waiter is not held
  // up.
  if (!bundles) {
    *loaded = true;
    co_return;
  }
  // The loader lives as long as its load.
  StartCoroutine([](std::shared_ptr<CAssetBundleManager::SceneLoader> loader, std::string name,
                    std::shared_ptr<bool> flag) -> engine::IEnumerator {
    // What the coroutine needs comes in as parameters, which live in its frame; captures would be
    // gone with the temporary lambda. A null loader skips the load and leaves only the flag to be
    // set.
    if (loader)
      for (engine::IEnumerator load = loader->LoadAsync(name, CAssetBundleManager::ELoadLevelType::ADDITIVE); load.MoveNext();)
        co_yield load.Current();
    *flag = true;
  }(bundles->GetSceneLoader(), _victorySceneName, loaded));
}

// Returns at once when no load was started. Past the limit only the waiting ends; the load itself
// is not stopped.
engine::IEnumerator CBR_BattleResultManager::WaitSceneLoaded() {
  const float until = engine::Time::realtimeSinceStartup() + kSceneLoadLimit;
  while (_sceneLoadStarted && !*_sceneLoaded) {
    if (engine::Time::realtimeSinceStartup() > until) {
      CLog::Warn("Result: the victory scene " + _victorySceneName + " did not open in time; the result goes on",
                 "CBR_BattleResultManager");
      co_return;
    }
    co_yield nullptr;
  }
}

// Gathers the asset ids of the player's own units for battle and preview, loads them, then loads
// the sounds of the icons, rewards and crowns. It reads _teamUnits, so the team has to be reduced
// before.
engine::IEnumerator CBR_BattleResultManager::PreloadAsset() {
  std::unordered_set<std::string> seen;
  std::vector<std::string> ids;
  for (const auto& unit : _teamUnits) {
    auto record = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit.m_unitId, &unit.m_accessories, nullptr, false);
    if (!record) continue;
    for (EDependencyMode mode : {EDependencyMode::BATTLE, EDependencyMode::PREVIEW}) {
      std::unordered_set<std::string> found;
      CAssetDependencyUtility::GetAllAssetIds(*record, mode, found);
      // Kept in a stable order, so the log and the loads do not depend on the set's.
      std::vector<std::string> sorted(found.begin(), found.end());
      std::sort(sorted.begin(), sorted.end());
      // An id is taken only the first time it is seen: {b, a} followed by {c, a} gives a, b, c.
      // Each set is sorted on its own, so the whole list follows the units' order and not the
      // alphabet.
      for (auto& id : sorted)
        if (seen.insert(id).second) ids.push_back(std::move(id));
    }
  }
  // These are the ids asked for, not those that arrived, as the loading below can be left out or
  // cut short.
  _preloadedIds = ids;
  // A warm-up only: without bundles to load from, or past its bound, the result goes on without it.
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (bundles && bundles->IsInitialized()) {
    const float until = engine::Time::realtimeSinceStartup() + kPreloadLimit;
    // Stepped by hand, because the time can then be checked between two steps; yielding the whole
    // task would wait for its end however long it took.
    engine::IEnumerator load = CAssetLoader::LoadAssetsOnCache(ids, kPreloadAtOnce);
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
  }
  // The sounds the scene's views name come along before the views play them.
  std::vector<std::string> sounds;
  if (CBR_UnitIconsView* icons = CbrUnitIconsView.Get())
    for (CBR_UnitIcon* icon : icons->gameObject()->GetComponentsInChildren<CBR_UnitIcon>(true))
      if (!icon->sfx.empty()) sounds.push_back(icon->sfx.id);
  if (CBR_RewardView* rewards = RewardView.Get())
    for (const auto* clip : {&rewards->itemAnimStartSfx, &rewards->itemSfx})
      if (!clip->empty()) sounds.push_back(clip->id);
  if (CBR_CrownController* crowns = CbrCrownController.Get(); crowns && !crowns->crownSfx.empty())
    sounds.push_back(crowns->crownSfx.id);
  if (!sounds.empty()) {
    // The sounds get a bound of their own, so both loads together may take about 40 seconds.
    const float until = engine::Time::realtimeSinceStartup() + kPreloadLimit;
    engine::IEnumerator load = CAssetResolver::Preload(sounds, "BattleResult");
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
  }
  std::string joined;
  for (const auto& id : ids) joined += (joined.empty() ? "" : "\n") + id;
  engine::Debug::Log("Preloaded Dependency[" + std::to_string(ids.size()) + "]:" + joined);
}

// May run several times, as the object can be disabled and enabled again. The old press handler is
// removed before a new one is added, so one press calls OnNext once.
void CBR_BattleResultManager::OnEnable() {
  BindViews();
  if (CUI_UGUIButton* button = NextButton.Get()) {
    if (nextHandle_) button->OnPressed.Remove(nextHandle_);
    nextHandle_ = button->OnPressed.Add([this](IUI_Button*) { OnNext(); });
  }
  // A second InitAndPlay would submit the stage result again, so a later enable only renews the
  // bindings.
  if (_started) return;
  _started = true;
  StartCoroutine(InitAndPlay());
}

// The handler holds a plain pointer to this component, so it is taken off the button here. A
// handle of 0 means that none is added.
void CBR_BattleResultManager::OnDisable() {
  if (CUI_UGUIButton* button = NextButton.Get(); button && nextHandle_) button->OnPressed.Remove(nextHandle_);
  nextHandle_ = 0;
}

engine::IEnumerator CBR_BattleResultManager::InitAndPlay() {
  co_yield Setup();
  co_yield PlayAnimation();
}

// Keeps the player's own units in their order and drops the rest. A stranger's unit leaves its
// owner's id in strangerId, where the last one wins if there are several; the pointer may be null.
// Entries without a unit id are skipped.
std::vector<CB_TeamUnitData> CBR_BattleResultManager::ReduceTeam(const std::vector<CB_TeamUnitData>& team,
                                                                 std::string* strangerId) {
  std::vector<CB_TeamUnitData> own;
  for (const auto& unit : team) {
    if (unit.m_unitId.empty()) continue;
    if (unit.m_OwnerShip == CPlayerInfo::EOwnership::SELF) own.push_back(unit);
    else if (unit.m_OwnerShip == CPlayerInfo::EOwnership::STRANGER && strangerId) *strangerId = unit.m_Owner;
  }
  return own;
}

// An item becomes its name and quantity, so 100 coins from a first clear read "Coin x100 (first
// clear)" if the name is Coin. Without a localized name the id is shown. Units follow after the
// items, by id alone.
std::vector<std::string> CBR_BattleResultManager::RewardLines(const CGlobalManager::CBattleScene::CStageResult& result) {
  std::vector<std::string> lines;
  for (const auto& item : result.Items) {
    if (item.itemId.empty()) continue;
    std::string name = CLocalizationManager::GetString({"Item", item.itemId, "Name"});
    if (name.empty()) name = item.itemId;
    lines.push_back(name + " x" + std::to_string(item.quantity) + (item.rewardType == "firstTime" ? " (first clear)" : ""));
  }
  for (const auto& unit : result.Units)
    if (!unit.unitId.empty()) lines.push_back(unit.unitId);
  return lines;
}

// The order matters here: the account's level and experience are read, then the result is
// submitted, then both are read again. Only this way do the views have a before and an after to
// show.
engine::IEnumerator CBR_BattleResultManager::Setup() {
  if (CGlobalManager::CBattleResultScene* scene = CGlobalManager::BattleResult()) _battleResultData = scene->param;
  _levelData = CDatabase::Level().GetData(_battleResultData.LevelId);
  _chapterStageData = CDatabase::Chapter().GetChapterStageData(_battleResultData.ChapterStageId);
  // A battle without a known stage id can still find its stage through the level.
  if (!_chapterStageData) _chapterStageData = CDatabase::Chapter().GetChapterStageDataByLevelId(_battleResultData.LevelId);
  co_yield nullptr;

  // The unit inventory has to be loaded before the analytics event is built, which looks up the
  // units' new levels in it.
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) {
    if (player->UnitInventory()) co_yield player->UnitInventory()->Load();
    if (player->WeaponInventory()) co_yield player->WeaponInventory()->Load();
    if (player->Inventory()) co_yield player->Inventory()->Load();
  }
  for (CUI_AnimatorController* panel :
       {LeftPanelAnimationController(), BottomLeftPanelAnimationController(), RightPanelAnimationController()})
    panel->SetLocation(0.0f);
  // Comes back as soon as the load is under way, so the rest of the setup goes on beside it.
  co_yield LoadScene();

  // The stranger who lent a unit is looked up, to be asked about at the end.
  std::string strangerId;
  _teamUnits = ReduceTeam(_battleResultData.TeamUnits, &strangerId);
  if (!strangerId.empty())
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->UserList()) {
      // Both values are shared with the callback, because an answer may come after the wait has
      // given up; it then writes to memory that still exists.
      auto answered = std::make_shared<bool>(false);
      auto user = std::make_shared<std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>>();
      player->UserList()->GetUser(strangerId, [answered, user](const std::string&, const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& data) {
        *user = data;
        *answered = true;
      }, false);
      const float until = engine::Time::realtimeSinceStartup() + kUserLookupLimit;
      while (!*answered && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
      if (!*answered) CLog::Warn("Result: the support unit's owner could not be looked up", "CBR_BattleResultManager");
      // Stays null when the lookup failed or took too long, and StartBackToLobby then leaves
      // without the friend question.
      _strangerUserdata = *user;
    }
  // Without an MVP the pose is given no unit. This has to come before the full image, which takes
  // its unit from the pose.
  if (CBR_VictoryPoseController* pose = VictoryPoseController.Get())
    pose->UnitData(_battleResultData.MVPUnit ? _battleResultData.MVPUnit->unitData : nullptr);
  if (CBR_FullImageView* picture = CbrFullImageView.Get(); picture && VictoryPoseController)
    co_yield picture->SetUnitFullImage(VictoryPoseController->UnitData(), std::string());
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  // Must be read before SubmitStageResult, since the same account is asked again afterwards for
  // the new level. Without an account both sides count as 0.
  _playerLvBefore = account ? account->PlayerLevel() : 0;
  _playerExpBefore = account ? account->PlayerExp() : 0;
  if (CBR_PlayerExpView* view = CbrPlayerExpView.Get()) view->SetLevelBefore(_playerLvBefore, static_cast<int32_t>(_playerExpBefore));
  CBR_UnitIconsView::UnitIconsViewData icons;
  icons.TeamUnits = _teamUnits;
  if (CBR_UnitIconsView* view = CbrUnitIconsView.Get()) view->SetUnitsLevelBefore(icons);
  // Whatever the outcome, _stageResult is set when this returns, so it can be read below without a
  // check.
  co_yield SubmitStageResult();

  // Every view shows what the server granted; a failed result shows empty lists.
  const auto& result = *_stageResult;
  {
    // The event gets the reduced team, so a borrowed unit does not appear among the player's
    // levels.
    CGlobalManager::CBattleResultScene::Param reduced = _battleResultData;
    reduced.TeamUnits = _teamUnits;
    CBR_AnalyticsHelper::DoAnalytics(reduced, result);
  }
  const int32_t levelAfter = account ? account->PlayerLevel() : 0;
  const int32_t expAfter = account ? account->PlayerExp() : 0;
  if (CBR_PlayerExpView* view = CbrPlayerExpView.Get()) co_yield view->SetLevelAfter(levelAfter, expAfter);

  const auto& boss = result.FieldBuffResult.WantedBoss;
  // A new score of 0 still counts, a negative one does not. As scored is true only when boss is
  // set, the panel can read boss without a further test.
  const bool scored = !result.isError() && boss && boss->newScore >= 0;
  if (CBR_ScorePanel* panel = ScorePanel.Get()) {
    panel->gameObject()->SetActive(scored);
    if (scored) panel->Set(boss->oldScore, boss->newScore, boss->isHighScore, boss->mess == "CANNOT_JOIN_THIS_EVENT");
  }
  co_yield nullptr;
  co_yield PreloadAsset();

  if (CBR_LevelDataView* view = LevelDataView.Get()) view->SetLevelData(_levelData, _chapterStageData);
  if (CBR_CrownController* crowns = CbrCrownController.Get()) crowns->Setup(_chapterStageData);
  if (CBR_PlayerExpView* view = CbrPlayerExpView.Get()) view->SetPlayerLvExp(_playerLvBefore, static_cast<int32_t>(_playerExpBefore), 0);
  if (CBR_FavorabilityController* fav = CbrFavorabilityController.Get()) co_yield fav->Setup(_teamUnits);
  if (CBR_UnitIconsView* view = CbrUnitIconsView.Get()) co_yield view->SetUnitIcons(icons);
  if (CBR_RewardView* view = RewardView.Get()) view->SetRewardList(result);

  // Both pages are set here whatever the scene had saved; PlayAnimation swaps them once the player
  // goes on.
  if (engine::GameObject* page = Page2.Get()) page->SetActive(false);
  if (engine::GameObject* page = Page1.Get()) page->SetActive(true);
  SetText(NextButtonLabel, CLocalizationManager::GetString(std::vector<std::string>{"BattleResult", "Next"}));
  _setupDone = true;
}

// Submits until the server accepts, the player declines another try, no question can be asked or
// the attempts run out. Each refused result that is given up goes through KeepResultPending.
engine::IEnumerator CBR_BattleResultManager::SubmitStageResult() {
  CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
  for (int32_t attempt = 0;; ++attempt) {
    // Without a battle an empty result is made, so that Setup finds an object carrying an error
    // instead of null.
    _stageResult = battle ? battle->StageResult()
                          : std::make_shared<CGlobalManager::CBattleScene::CStageResult>(
                                _battleResultData.LevelId, _battleResultData.ChapterStageId, std::string());
    if (!battle) {
      _stageResult->err = "ERROR_UNKNOWN";
      co_return;
    }
    co_yield _stageResult->Request(_battleResultData.StageResultRequest);
    if (!_stageResult->isError()) {
      std::string granted;
      for (const auto& item : _stageResult->Items)
        granted += (granted.empty() ? "" : ", ") + item.itemId + " x" + std::to_string(item.quantity);
      CLog::Info("Result: stage " + _battleResultData.ChapterStageId + " cleared, the server granted " +
                     (granted.empty() ? std::string("nothing") : granted) + ", exp " + std::to_string(_stageResult->Exp),
                 "CBR_BattleResultManager");
      co_return;
    }
    CLog::Warn("Result: the stage result was refused: " + _stageResult->err, "CBR_BattleResultManager");
    CUI_Utility* ui = CGlobalManager::UIUtility();
    // Without a message box nobody could answer, and the wait below would not end. The attempts
    // count from 0, so the 20th refusal has attempt 19, and 19 + 1 ends the loop without another
    // question.
    if (!ui || !ui->IsMessageBoxReady() || attempt + 1 >= kMaxSubmissions) {
      KeepResultPending();
      co_return;
    }
    // The error's box, then the retry question; NO goes on with the failed result.
    auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
    // Holds its values by copy, because it runs from a box's callback in a later frame. The answer
    // stays empty until the player has chosen.
    auto retry = [ui, answer] {
      CUI_MessageBox* box = ui->MessageBox(CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", "ERROR_UNKNOWN_RETRY"}),
                                           CUI_MessageBox::MessageBoxType::YES_NO,
                                           [answer](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                             if (b) b->Dismiss();
                                             *answer = r;
                                           });
      // A question that cannot be shown counts as NO; otherwise the answer would never come.
      if (!box) *answer = CUI_MessageBox::Result::NO;
    };
    CUI_MessageBox* errorBox = ui->MessageBoxErrorCode(_stageResult->err, std::nullopt,
                                                       [retry](CUI_MessageBox* b, CUI_MessageBox::Result) {
                                                         // The error box is closed before the question opens,
                                                         // so the two do not lie on top of each other.
                                                         if (b) b->Dismiss();
                                                         retry();
                                                       });
    // If the error cannot be shown, the retry question is asked directly.
    if (!errorBox) retry();
    while (!answer->has_value()) co_yield nullptr;
    // Anything but YES ends here; YES falls through to the next attempt, which fetches the stage
    // result anew.
    if (**answer != CUI_MessageBox::Result::YES) {
      KeepResultPending();
      co_return;
    }
  }
}

// Saves what a later submission needs without this scene: the level, the stage, the pass value and
// the request. It reads _stageResult, so an attempt must have been made before.
void CBR_BattleResultManager::KeepResultPending() {
  using CGameState = CGlobalManager::CBattleScene::CGameState;
  CGameState::PendingResult pending;
  pending.LevelId = _stageResult->LevelId();
  pending.ChapterStageId = _stageResult->ChapterStageId();
  pending.StagePass = _stageResult->StagePass();
  pending.Request = _battleResultData.StageResultRequest;
  CGameState::SavePendingResult(pending);
  _resultPending = true;
  CLog::Warn("Result: the result of stage " + pending.ChapterStageId + " is kept and sent again at the next start",
             "CBR_BattleResultManager");
  if (engine::Text* label = PendingLabel.Get()) {
    label->text(CLocalizationManager::GetString(std::vector<std::string>{"BattleResult", "ResultPending"}));
    label->gameObject()->SetActive(true);
  }
}

// Plays the screen from the pose to the exit. Two steps wait for the player: the change to the
// reward page and the way to the lobby, whose states only OnNext sets. The other states are set
// here as each part ends. A missing view is passed over with its wait.
engine::IEnumerator CBR_BattleResultManager::PlayAnimation() {
  CBR_VictoryPoseController* pose = VictoryPoseController.Get();
  if (pose) co_yield pose->SetVictoryPoseAndPlay(_battleResultData);
  if (pose) co_yield pose->SetEyeAndWindBlow();
  // The side panels follow 0.35 + 0.5 + 0.15 = 1.0 second later, plus the time the change of face
  // takes in between.
  BottomLeftPanelAnimationController()->Play(1.0f);
  co_yield engine::WaitForSeconds(0.35f);
  if (pose) co_yield pose->SwitchFaceForPage(1);
  co_yield engine::WaitForSeconds(0.5f);
  // The pose stays sharp on its own layer while the scenery behind the panels blurs.
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (pose) pose->SetPostVictoryPoseSetting();
  // Started beside this task rather than waited for, so the crowns run while the panels come in.
  if (CBR_CrownController* crowns = CbrCrownController.Get()) StartCoroutine(crowns->StartCrownAnim());
  if (pose) pose->PlayVictoryCV();
  co_yield engine::WaitForSeconds(0.15f);
  LeftPanelAnimationController()->Play(1.0f);
  RightPanelAnimationController()->Play(1.0f);
  co_yield engine::WaitForSeconds(0.5f);
  // The panel is active only when Setup found a boss score to show.
  if (CBR_ScorePanel* panel = ScorePanel.Get(); panel && panel->gameObject()->activeSelf()) panel->Play();
  if (CBR_PlayerExpView* view = CbrPlayerExpView.Get()) co_yield view->StartPlayerExpAnim();
  CBR_UnitIconsView::UnitIconsViewData icons;
  icons.TeamUnits = _teamUnits;
  // Started on its own so that Next can cut the wait below short. The skip flag ends only that
  // wait; the icons' coroutine is not stopped here.
  if (CBR_UnitIconsView* view = CbrUnitIconsView.Get()) StartCoroutine(view->PlayUnitIconsAnimation(icons));
  while (CbrPlayerExpView && !CbrPlayerExpView->PlayerLvUpShown()) co_yield nullptr;
  // From here on a press of Next skips the unit icons, no longer the player's level-up.
  _currentState = State::LevelUpDone;
  while (CbrUnitIconsView && !CbrUnitIconsView->UnitIconAnimationDone() && !_skipUnitIconAnimation) co_yield nullptr;
  _currentState = State::UnitIconAnimationDone;
  if (CBR_FavorabilityController* fav = CbrFavorabilityController.Get()) co_yield fav->PlayAnimation();
  while (CbrFavorabilityController && !CbrFavorabilityController->AllShown()) co_yield nullptr;
  // The loop below holds the first page until OnNext changes the state to Page2.
  _currentState = State::FavorabilityLevelUpDone;
  while (_currentState == State::FavorabilityLevelUpDone) co_yield nullptr;
  if (engine::GameObject* page = Page1.Get()) page->SetActive(false);
  SetText(NextButtonLabel, CLocalizationManager::GetString(std::vector<std::string>{"BattleResult", "Confirm"}));
  if (engine::GameObject* page = Page2.Get()) page->SetActive(true);
  // Runs beside this task, so that a press of Next in the Page2 state can show the remaining
  // rewards at once.
  if (CBR_RewardView* view = RewardView.Get()) StartCoroutine(view->PlayRewardItemAnimCoro());
  while (RewardView && !RewardView->AllRewardsShown()) co_yield nullptr;
  _currentState = State::AllRewardsShown;
  // Next does nothing in this state, so a press meant to hurry the rewards cannot leave the screen
  // during the delay.
  co_yield engine::WaitForSeconds(ExitToLobbyDelay);
  _canGoToLobby = true;
  _currentState = State::CanGoToLobby;
  while (_currentState != State::Quit) co_yield nullptr;
  StartBackToLobby();
}

// The graphic settings changed for the pose are put back first, as both ways out leave this scene.
void CBR_BattleResultManager::StartBackToLobby() {
  if (CBR_VictoryPoseController* leaving = VictoryPoseController.Get()) leaving->RestoreGraphicSetting();
  if (_strangerUserdata) AskToAddSupportAsFriend();
  else LoadLobby();
}

// Every answer has to lead to the lobby: YES by way of the friend request, NO directly, and so
// does a question that could not be shown.
void CBR_BattleResultManager::AskToAddSupportAsFriend() {
  auto stranger = _strangerUserdata;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // The name and the id stay empty when the user data came without account info.
  const std::string name = stranger && stranger->AccountInfo ? stranger->AccountInfo->PlayerName() : std::string();
  const std::string userId = stranger && stranger->AccountInfo ? stranger->AccountInfo->PlayerId : std::string();
  const CompositeFormat::Value args[] = {name};
  const std::string text = CompositeFormat::FormatLenient(
      CLocalizationManager::GetString(std::vector<std::string>{"BattleResult", "Mess_AddPlayerAsFriend"}), args);
  CUI_MessageBox* box = ui && ui->IsMessageBoxReady()
                            ? ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO,
                                             [userId](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                               if (b) b->Dismiss();
                                               if (r == CUI_MessageBox::Result::YES && CGlobalManager::IsInstanceExist()) {
                                                 CGlobalManager* global = CGlobalManager::Instance();
                                                 // Runs on the global manager, so the request does
                                                 // not depend on this scene's component staying
                                                 // alive.
                                                 global->StartCoroutine(FriendRequestTask(userId));
                                               } else {
                                                 LoadLobby();
                                               }
                                             })
                            : nullptr;
  if (!box) LoadLobby();
}

engine::IEnumerator CBR_BattleResultManager::FriendRequestCor(std::string userId) { return FriendRequestTask(std::move(userId)); }

// Each way through ends in LoadLobby: after a success, after the error box is closed, or at once
// when no box can be shown.
engine::IEnumerator CBR_BattleResultManager::FriendRequestTask(std::string userId) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // Stands as the answer when there is no game server or friend list to ask.
  std::string err = "ERROR_UNKNOWN";
  if (CGameServer* server = CGlobalManager::GameServer(); server && server->FriendList()) {
    auto request = server->FriendList()->API_FriendRequest();
    auto done = std::make_shared<bool>(false);
    // The request runs as a coroutine of its own and only raises a flag, so the wait below can end
    // at its limit even if the request hangs.
    CGlobalManager::Instance()->StartCoroutine([](engine::IEnumerator inner, std::shared_ptr<bool> flag) -> engine::IEnumerator {
      while (inner.MoveNext()) co_yield inner.Current();
      *flag = true;
    }(request->Request(userId), done));
    const float until = engine::Time::realtimeSinceStartup() + kFriendRequestLimit;
    while (!*done && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
    // The request's own error is read only once it has finished; a timeout counts as a network
    // error. An empty text means success.
    err = *done ? request->err : std::string("ERROR_NETWORK");
  }
  if (ui) ui->DismissLoadingBox(loading);
  if (err.empty()) {
    CLog::Info("Result: a friend request went to " + userId, "CBR_BattleResultManager");
    LoadLobby();
    co_return;
  }
  CUI_MessageBox* box = ui ? ui->MessageBoxErrorCode(err, std::nullopt, [](CUI_MessageBox* b, CUI_MessageBox::Result) {
    if (b) b->Dismiss();
    LoadLobby();
  })
                           : nullptr;
  if (!box) LoadLobby();
}

// What a press does depends on the state. On the first page and the reward page it only tells the
// view to finish at once, and PlayAnimation moves the state on when it sees that. After the
// favorability step and at the end it sets the state itself, which releases a waiting loop.
void CBR_BattleResultManager::OnNext() {
  engine::Debug::Log("Next");
  switch (_currentState) {
    case State::Page1:
      if (CBR_PlayerExpView* view = CbrPlayerExpView.Get()) view->ShowPlayerLvUpInstantly(true);
      break;
    case State::LevelUpDone:
      // Read by the wait for the unit icons in PlayAnimation.
      _skipUnitIconAnimation = true;
      break;
    case State::FavorabilityLevelUpDone:
      _currentState = State::Page2;
      break;
    case State::Page2:
      if (CBR_RewardView* view = RewardView.Get()) view->ShowRewardsInstantly(true);
      break;
    case State::CanGoToLobby:
      _currentState = State::Quit;
      break;
    // In the states between, such as AllRewardsShown, a press is ignored.
    default:
      break;
  }
}

// Uses nothing of this component, so the friend request and the box callbacks can call it without
// holding one.
void CBR_BattleResultManager::LoadLobby() {
  // The lobby is looked up when the function is called, not when it is handed over, and a missing
  // one is passed over.
  auto enter = [] {
    if (CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby()) lobby->load(false);
  };
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) {
    enter();
    return;
  }
  // The check runs on the progress manager, which is given the way into the lobby as its callback;
  // without that manager the lobby is entered directly above.
  progress->StartCoroutine(progress->CheckFlag(enter, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX));
}
