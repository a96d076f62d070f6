/*
 * Turns the lobby into a small battle for one placement and back again. SetUp covers the screen,
 * makes the page object if needed and hands over to SetUpAndShow, which hides the lobby, saves
 * camera and scene look, starts the battle and waits on waitForamtionEnded. Two callbacks raise
 * that flag: the battle's formation step, which brings the offsets, and the lobby's page change,
 * which marks the placement as left. After that the field is torn down behind the loading screen,
 * the caller gets the result and the page destroys itself.
 */
#include "lobby/team/CL_FieldFormationPage.h"

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/base/CLog.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/scene/Scene.h"
#include "core/app/CGlobalManager_Scene.h"
#include "engine/scene/SceneManager.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "services/audio/CB_BGMControl.h"

CLIENT_REGISTER_COMPONENT(CL_FieldFormationPage);

namespace {

// Without a global manager or loading screen this ends at once, so callers can wait on it in
// either case.
engine::IEnumerator FadeInLight() {
  if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
    co_yield screen->FadeIn(CLoadingScreen::EMode::LIGHT);
}

// The lobby's own interface (its shell canvas with every page under it) is drawn over the scene
// by no camera of its own, so it is hidden by its canvas while the field stands in its place.
engine::Canvas* LobbyShellCanvas() {
  // The canvas sits on the parent of CanvasWrap. Null means that some link of the chain is
  // missing, and callers then leave the interface alone.
  CLobbyManager* lobby = CLobbyManager::Instance();
  engine::Transform* wrap = lobby ? lobby->CanvasWrap.Get() : nullptr;
  engine::Transform* root = wrap ? wrap->parent() : nullptr;
  return root ? root->gameObject()->GetComponent<engine::Canvas>() : nullptr;
}

bool LoadingShows() {
  CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr;
  return screen && screen->IsShowing();
}

}  // namespace

void CL_FieldFormationPage::Awake() {
  CSingleton<CL_FieldFormationPage>::Awake();
  // A Wrap3D already set through the fields is kept; the search by name only fills a gap.
  if (!Wrap3D)
    if (engine::Transform* wrap = transform()->Find("Wrap3D")) Wrap3D = engine::Ref<engine::Transform>(wrap);
}

// Looked up once and kept in CbManager, which the later steps of SetUpAndShow read again after
// their waits.
CB_Manager* CL_FieldFormationPage::Manager() {
  // The battle manager's carrier is a child of the page's object; its manager comes with it once
  // the child has woken.
  if (!CbManager)
    if (engine::Transform* child = transform()->Find("BattleSystem")) {
      child->gameObject()->SetActive(true);
      CbManager = engine::Ref<CB_Manager>(child->gameObject()->GetComponent<CB_Manager>());
    }
  return CbManager.Get();
}

// Runs at the normal end and again from OnDestroy. The flag and the list are cleared here, so the
// second call changes nothing.
void CL_FieldFormationPage::ShowLobbyAgain() {
  if (engine::Canvas* shell = LobbyShellCanvas(); shell && _lobbyUiHidden) shell->enabled(true);
  _lobbyUiHidden = false;
  for (const engine::Ref<engine::GameObject>& root : _hiddenLobby3D)
    if (engine::GameObject* go = root.Get()) go->SetActive(true);
  _hiddenLobby3D.clear();
}

void CL_FieldFormationPage::OnDestroy() {
  // A page destroyed in the middle of a placement gives the lobby its interface and room back.
  ShowLobbyAgain();
  // A page destroyed in the middle of a placement leaves the lobby free to change pages again.
  if (_preChangeHandle >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePrePageChangeCallback(_preChangeHandle);
  _preChangeHandle = -1;
  CSingleton<CL_FieldFormationPage>::OnDestroy();
}

// The collection runs twice with a frame in between, so that what is let go only during that frame
// is picked up by the second round.
engine::IEnumerator CL_FieldFormationPage::ReleaseUnused() {
  if (CPerSceneCache* cache = CPerSceneCache::Instance()) cache->ClearCache();
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
}

engine::IEnumerator CL_FieldFormationPage::SetUp(int32_t teamIndex, Callback callback) {
  co_yield FadeInLight();
  // The same steps as ReleaseUnused, written out because that method needs a page and this static
  // one may run before any exists.
  if (CPerSceneCache* cache = CPerSceneCache::Instance()) cache->ClearCache();
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  // A page that already exists is used again; the template is loaded only when there is none.
  if (!IsInstanceExist()) {
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    co_yield loader.GetAsset(kTemplateId, true);
    if (loader.obj) {
      loader.obj->Instantiate();
      // Gives the new object the rest of the frame to come up before Instance() is asked for it.
      co_yield engine::WaitForEndOfFrame();
    }
  }
  engine::Ref<CL_FieldFormationPage> page(Instance());
  if (!page) {
    // Nothing to place on: the caller hears that nothing changed, and the lobby comes back.
    CLog::Error(std::string("The field formation could not be made from its template ") + kTemplateId);
    if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
      co_yield screen->FadeOut();
    if (callback) callback(std::nullopt);
    co_return;
  }
  co_yield page->SetUpAndShow(teamIndex, std::move(callback));
}

bool CL_FieldFormationPage::prePageChangeCallback(const std::string&, const std::shared_ptr<CSON>&) {
  // canExit is true only while the player is placing, so a request during set-up or teardown is
  // refused and has no other effect. The first one during placing clears it and raises the flag
  // that ends the wait in SetUpAndShow; later ones are merely refused.
  if (canExit && !LoadingShows()) {
    canExit = false;
    exited = true;
    waitForamtionEnded = true;
  }
  return false;
}

engine::IEnumerator CL_FieldFormationPage::SetUpAndShow(int32_t teamIndex, Callback callback) {
  // A weak handle to the page: both callbacks go through it, so one that fires after the page is
  // gone does nothing.
  engine::Ref<CL_FieldFormationPage> self(this);
  // Remembered before the battle comes up, so the lobby's music control can be made the main one
  // again at the end.
  _music = engine::Ref<CB_BGMControl>(CB_BGMControl::Instance());
  _callback = std::move(callback);
  canExit = false;
  exited = false;
  _result.reset();
  CLobbyManager* lobby = CLobbyManager::Instance();
  // A handle of zero or more means the callback is already registered, so it is not added twice.
  if (lobby && _preChangeHandle < 0)
    _preChangeHandle = lobby->AddPrePageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>& cson) {
      CL_FieldFormationPage* page = self.Get();
      return page ? page->prePageChangeCallback(url, cson) : false;
    });

  // The lobby's own views step aside for the field.
  if (CL_StageSelectPage* select = CL_StageSelectPage::Instance()) select->ShowStageSelect3D(false, false);
  for (CL_ArenaPvE_RankingPage* ranking : engine::GameObject::FindObjectsOfType<CL_ArenaPvE_RankingPage>(false))
    ranking->ShowWorldBoss3D(false, false);
  if (lobby)
    if (engine::Camera* camera = lobby->UICamera.Get()) camera->gameObject()->SetActive(false);
  if (engine::Canvas* shell = LobbyShellCanvas()) {
    // Keeps whether the canvas was drawn at all: one that was already off is not switched on by
    // ShowLobbyAgain.
    _lobbyUiHidden = shell->enabled();
    shell->enabled(false);
  }
  // The lobby's 3D room stands where the field is loaded: it steps aside so the battle camera
  // sees the field alone.
  _hiddenLobby3D.clear();
  if (engine::Scene room = engine::SceneManager::GetSceneByName(CGlobalManager::CLobbyScene::TarnwickSceneName); room.isLoaded())
    for (engine::GameObject* root : room.GetRootGameObjects())
      if (root && root->activeSelf()) {
        // Only roots that were active are hidden and listed, so those that were off before stay
        // off when the list is shown again.
        root->SetActive(false);
        _hiddenLobby3D.emplace_back(root);
      }
  if (CL_Tarnwick_CameraControl* control = CL_Tarnwick_CameraControl::Instance()) control->enabled(false);

  CB_Manager* manager = Manager();
  if (manager) {
    manager->gameObject()->SetActive(true);
    manager->SetAsMainInstance();
  }
  if (CB_Camera* camera = CB_Camera::Instance()) {
    camera->GetCameraSetting(_cameraSetting);
    _cameraSaved = true;
    // The field's setting is built on a clone, which leaves _cameraSetting as the lobby had it for
    // Restore.
    CB_Camera::CCameraSetting placing = _cameraSetting.Clone();
    if (engine::Transform* wrap = Wrap3D.Get()) placing.cameraTrsPos = wrap->position();
    placing.offsetTrsPos = cameraOffsetPos;
    placing.offsetTrsRot = cameraOffsetRot;
    placing.shouldUpdate = true;
    camera->SetCameraSetting(placing, false);
  }
  if (QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance()) {
    // The lobby's look is kept to be given back; the field brings its own shape fade-out box.
    _savedSceneSetting = scene->sceneSetting;
    _savedFadeout.center = scene->worldSpaceShapeFadeoutAABB_Center;
    _savedFadeout.x = scene->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance;
    _savedFadeout.y = scene->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance;
    _savedFadeout.z = scene->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance;
    _savedFadeout.distance = scene->worldSpaceShapeFadeoutDistance;
    _sceneSettingSaved = true;
    // The pointer is replaced by a new setting object and the lobby's own is not altered, so
    // Restore only has to put the saved pointer back.
    if (!SceneSettingObject.empty())
      scene->sceneSetting = std::make_shared<QvPerSceneSettingScriptableObject>(SceneSettingObject);
    scene->worldSpaceShapeFadeoutAABB_Center = fadeOutCenter;
    scene->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = fadeOutX;
    scene->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance = fadeOutY;
    scene->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance = fadeOutZ;
    scene->worldSpaceShapeFadeoutDistance = fadeOutRange;
    // Applied once, after the setting and the whole fade-out box are in place, so the scene never
    // shows half of the change.
    scene->ApplyPerSceneSettingToScene();
  }
  if (CB_CameraPerSceneSetting* perScene = CB_CameraPerSceneSetting::Instance()) perScene->CameraBound = cameraBound;

  // The battle's presentation: unit views and the HUD whose placement panel the player uses.
  CB_UnitView::InstallViewFactory();
  if (!CBUI_Manager::IsInstanceExist()) co_yield CBUI_Manager::LoadBattleHUD(nullptr);

  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto team = player ? player->TeamFormation()->GetTeam(teamIndex) : nullptr;
  // Cleared before the battle starts, because the formation callback may raise it while the set-up
  // is still running.
  waitForamtionEnded = false;
  auto param = std::make_shared<CB_Manager::CBattleParam>();
  param->levelId = kLevelId;
  param->canSave = false;
  // Without a player or a team of this index the battle starts with no team data.
  if (team) param->teamData.push_back(std::make_shared<CB_TeamData>(team->ToTeamData()));
  param->formationCallback = [self](const std::vector<CGridVector>& offsets) {
    if (CL_FieldFormationPage* page = self.Get()) {
      // A battle without its placement panel hands back no offsets at all: nothing was placed.
      if (!offsets.empty()) page->_result = offsets;
      page->waitForamtionEnded = true;
    }
    return false;  // the battle manager stays idle after its formation step
  };
  // The scene's name is kept for the teardown, which unloads the scene by it. If the level is not
  // found, the name stays as it was.
  if (auto level = CDatabase::Level().GetData(kLevelId)) _fieldScene = std::string(level->m_sceneName.view());

  if (manager) {
    // Started as a coroutine of the manager and not waited on here, so that the loop below can
    // watch for failure, a destroyed manager or a set-up that takes too long.
    manager->StartCoroutine(manager->Setup(param));
    // The set-up ends with the formation step waiting for the player, or fails (logged there).
    for (int32_t frame = 0; self && !waitForamtionEnded; ++frame) {
      manager = CbManager.Get();
      if (!manager || manager->setupFailed()) break;
      if (manager->gamePhase() == CB_Manager::EGamePhase::FORMATION) break;
      // The limit of 3600 frames is about one minute at 60 frames a second and two minutes at 30.
      if (frame >= kSetupWaitFrames) {
        CLog::Error("The field formation's battle did not reach its placement", "CL_FieldFormationPage");
        break;
      }
      co_yield nullptr;
    }
  } else {
    CLog::Error("The field formation has no battle manager", "CL_FieldFormationPage");
  }
  if (!self) co_return;
  manager = CbManager.Get();
  // The loop above also stops on failure, on the frame limit or on an early callback, so the phase
  // decides whether the player really has something to place.
  const bool placing = manager && manager->gamePhase() == CB_Manager::EGamePhase::FORMATION;
  if (placing) {
    if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
      co_yield screen->FadeOut();
    // Leaving is allowed only once the loading screen is gone and the player can see the field.
    canExit = true;
    // The log counts teams from one: index 2 is written as team 3.
    CLog::Info("Field formation: placing team " + std::to_string(teamIndex + 1), "CL_FieldFormationPage");
    while (self && !waitForamtionEnded) co_yield nullptr;
    if (!self) co_return;
  } else if (!waitForamtionEnded) {
    exited = true;  // nothing was placed: the team keeps its offsets
  }
  // From here on page changes are still refused but no longer recorded, so a late request cannot
  // turn a finished placement into one that was left.
  canExit = false;

  // Covers the screen before the field is taken apart, so the player does not see the teardown.
  co_yield FadeInLight();
  if (!self) co_return;
  if ((manager = CbManager.Get())) co_yield manager->CleanUp();
  if (!self) co_return;
  // Comes after CleanUp, when the battle has let go of its objects and their assets can count as
  // unused.
  co_yield ReleaseUnused();
  if (!self) co_return;
  Restore();
  if (CBUI_Manager* hud = CBUI_Manager::Instance()) engine::Object::Destroy(hud->gameObject());
  // An empty name means there is no scene to unload. The wait for the unloading has the same frame
  // limit as the set-up, so one that does not finish cannot hold up the way back to the lobby.
  if (!_fieldScene.empty() && engine::SceneManager::GetSceneByName(_fieldScene).isLoaded())
    if (auto op = engine::SceneManager::UnloadSceneAsync(_fieldScene))
      for (int32_t frame = 0; !op->isDone() && frame < kSetupWaitFrames; ++frame) co_yield nullptr;
  if ((manager = CbManager.Get())) manager->gameObject()->SetActive(false);
  co_yield engine::WaitForSeconds(1.0f);
  if (!self) co_return;

  if (CB_BGMControl* music = _music.Get()) music->SetAsMainInstance();
  // Removed before the caller gets the result, so a page change made from its callback is no
  // longer refused by this page.
  if (_preChangeHandle >= 0)
    if (CLobbyManager* l = CLobbyManager::Instance()) l->RemovePrePageChangeCallback(_preChangeHandle);
  // Marks the callback as removed, so OnDestroy, which follows the Destroy below, does not remove
  // it a second time.
  _preChangeHandle = -1;
  // Moved into a local first: the page no longer holds the callback when the caller's code runs.
  Callback done = std::move(_callback);
  _callback = nullptr;
  // There is no result in two cases: the placement was left, or it ended without offsets and
  // _result was never filled.
  std::optional<std::vector<CGridVector>> result = exited ? std::nullopt : _result;
  if (result)
    CLog::Info("Field formation: placed team " + std::to_string(teamIndex + 1), "CL_FieldFormationPage");
  else
    CLog::Info("Field formation: left without placing", "CL_FieldFormationPage");
  // The caller is told while the loading screen still covers the lobby, so what it changes at once
  // is in place before the fade-out.
  if (done) done(std::move(result));

  if (CLobbyManager* l = CLobbyManager::Instance())
    if (engine::Camera* camera = l->UICamera.Get()) camera->gameObject()->SetActive(true);
  ShowLobbyAgain();
  // After this only the global loading screen is used and no member of the page, since the page
  // may be gone before the fade-out ends.
  engine::Object::Destroy(gameObject());
  if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
    co_yield screen->FadeOut();
}

// Gives back the scene look and the camera setting only where their flags say they were saved, so
// empty defaults never replace the lobby's values. Both flags are cleared, and a second call
// without a new save leaves those values alone.
void CL_FieldFormationPage::Restore() {
  if (QvPerSceneSettingManager* scene = QvPerSceneSettingManager::Instance(); scene && _sceneSettingSaved) {
    // The lobby gets its whole look back, its fade-out distance included.
    scene->sceneSetting = _savedSceneSetting;
    scene->worldSpaceShapeFadeoutAABB_Center = _savedFadeout.center;
    scene->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = _savedFadeout.x;
    scene->worldSpaceShapeFadeoutAABB_YDirectionExtendDistance = _savedFadeout.y;
    scene->worldSpaceShapeFadeoutAABB_ZDirectionExtendDistance = _savedFadeout.z;
    scene->worldSpaceShapeFadeoutDistance = _savedFadeout.distance;
    scene->ApplyPerSceneSettingToScene();
  }
  _sceneSettingSaved = false;
  if (CL_Tarnwick_CameraControl* control = CL_Tarnwick_CameraControl::Instance()) control->enabled(true);
  if (CB_Camera* camera = CB_Camera::Instance(); camera && _cameraSaved) {
    camera->SetCameraSetting(_cameraSetting, false);
    camera->SetUIReduceWrapPos(false);
  }
  _cameraSaved = false;
}
