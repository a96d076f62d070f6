/*
 * Moves the game from one scene to another, with one controller per destination. A load call
 * claims its controller through BeginLoad, which also records the page, and then runs Inner as a
 * coroutine on the global manager. Inner typically brings up the loading screen, cleans up after
 * the old scene, loads the new one, announces it and, a frame later, clears the loading flag. That
 * flag belongs to a single controller, so two different controllers can load at once and the page
 * is that of the last one started. The loading screen is not taken away here.
 */
#include "core/app/CGlobalManager_Scene.h"

#include <algorithm>

#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/bundles/CDownloadManager.h"
#include "assets/loading/CObjLoaderProxy.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/loop/Time.h"
#include "lobby/social/chat/CChatPage.h"
#include "lobby/social/chat/CSocketIOManager.h"
#include "lobby/lottery/scene/CLotterySceneManager.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CGameProgressManager.h"
#include "publish/kits/CPublishManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_Utility.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"

namespace {

// Searches the given scene only, root by root, so objects that live in other loaded scenes are not
// returned.
template <class T>
std::vector<T*> FindInScene(engine::Scene scene) {
  std::vector<T*> out;
  for (engine::GameObject* root : scene.GetRootGameObjects())
    for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
  return out;
}

}  // namespace

// The manager is cached on first use and fetched again once the cached reference is empty.
CGlobalManager* CGlobalManager::IScene::GlobalManager() {
  if (!_GlobalManager) _GlobalManager = CGlobalManager::Instance();
  return _GlobalManager.Get();
}

// A true result obliges the caller to start a routine that sets loading back to false; until then
// further loads on this controller are refused. The manager is checked before the flag is set, so
// a refusal changes neither the flag nor the page.
bool CGlobalManager::IScene::BeginLoad(Page page) {
  if (loading) return false;
  CGlobalManager* gm = GlobalManager();
  if (!gm) return false;
  loading = true;
  gm->page = page;
  return true;
}

// The routine runs on the global manager and not on CB_Coroutine, because OnChangeSceneCleanUp
// kills the tasks of that scheduler and would otherwise stop the very change that called it.
bool CGlobalManager::IScene::StartOnGlobal(engine::IEnumerator routine) {
  CGlobalManager* gm = GlobalManager();
  if (!gm) return false;
  gm->StartCoroutine(std::move(routine));
  return true;
}

// Raised while the old scene is still the active one, so subscribers can still reach its objects.
void CGlobalManager::IScene::CallOnSceneUnloaded() {
  engine::Time::timeScale(1.0f);
  if (CGlobalManager* gm = GlobalManager(); gm && gm->OnSceneUnloaded.HasSubscribers()) gm->OnSceneUnloaded.Invoke();
}

void CGlobalManager::IScene::CallOnSceneLoaded() {
  engine::Time::timeScale(1.0f);
  if (CGlobalManager* gm = GlobalManager(); gm && gm->OnSceneLoaded.HasSubscribers()) gm->OnSceneLoaded.Invoke();
}

// The order matters: subscribers hear of the unload before the scheduler's tasks are killed and
// before the intermediate scene is requested. The old scene runs another frame after the first
// reset of the time scale, and CallOnSceneUnloaded resets it again.
engine::IEnumerator CGlobalManager::IScene::OnChangeSceneCleanUp(bool loadInterScene) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ClearBackCallback();
  engine::Time::timeScale(1.0f);
  co_yield nullptr;
  CallOnSceneUnloaded();
  co_yield nullptr;
  if (CB_Coroutine* scheduler = CGlobalManager::Coroutine()) scheduler->KillAllCoroutine();
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
  // This replaces the old scene with an intermediate one, but not within the call: when no other
  // load follows, the loaded event is raised before "InterScene" arrives.
  if (loadInterScene) engine::SceneManager::LoadScene("InterScene", engine::LoadSceneMode::Single);
  CUI_SpriteAtlasCache::Clean();
}

engine::IEnumerator CGlobalManager::IScene::OnChangedScene() {
  CallOnSceneLoaded();
  co_return;
}

engine::IEnumerator CGlobalManager::IScene::FadeIn(CLoadingScreen::EMode mode) {
  if (CLoadingScreen* screen = CGlobalManager::Loading()) co_yield screen->FadeIn(mode);
}

// The name is taken by value because the coroutine keeps its parameters across waits, when a
// caller's string could already be gone. The same holds for LoadFromBundle.
engine::IEnumerator CGlobalManager::IScene::LoadBuiltIn(std::string sceneName, bool additive) {
  auto op = engine::SceneManager::LoadSceneAsync(
      sceneName, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
  if (op) co_yield op;
}

engine::IEnumerator CGlobalManager::IScene::LoadFromBundle(std::string sceneName) {
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (!bundles) {
    // The routine ends without a load, and the calling Inner carries on to its last steps, so its
    // loading flag is still cleared.
    CLog::Error("assetBundleName is null!");
    co_return;
  }
  auto loader = bundles->GetSceneLoader();
  co_yield loader->LoadAsync(sceneName, CAssetBundleManager::ELoadLevelType::SINGLE);
}

void CGlobalManager::IScene::ReportLoad(const std::string& sceneName, const std::string& type) {
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->InvokeOnLoadFinished(sceneName, type);
}

engine::IEnumerator CGlobalManager::IScene::UnloadUnusedAssets() {
  engine::Resources::UnloadUnusedAssets();
  co_return;
}

engine::IEnumerator CGlobalManager::IScene::Logout(bool showError) {
  CPublishManager* publish = CGlobalManager::Publish();
  // A shared copy keeps the kit alive while the request is awaited, even if the publish manager is
  // given another kit meanwhile.
  std::shared_ptr<IPublishKit> kit = publish ? publish->publishKit : nullptr;
  if (kit) {
    auto operation = kit->Logout();
    if (operation) {
      co_yield operation->Request();
      if (operation->isError()) {
        if (showError) {
          if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(operation->err);
        } else {
          CLog::Error("Error during logout: " + operation->err, "Logout");
        }
      }
    }
  }
  // Reached after a failed logout and without a kit too, so the player counts as logged out in any
  // case. The manager is asked for again because time may have passed since the first lookup.
  if (CPublishManager* p = CGlobalManager::Publish()) p->IsLogined = false;
}

// ---- Title

void CGlobalManager::CTitleScene::load(bool isLogout, std::function<void()> doneLoadingCallback) {
  // A refused load drops the callback and skips the logout as well.
  if (!BeginLoad(Page::Title)) return;
  StartOnGlobal(Inner(std::move(doneLoadingCallback)));
  if (CSocketIOManager* chat = CGlobalManager::SocketIO()) chat->Logout();
  if (isLogout) StartOnGlobal(Logout(true));
}

engine::IEnumerator CGlobalManager::CTitleScene::Inner(std::function<void()> doneLoadingCallback) {
  co_yield FadeIn(CLoadingScreen::EMode::FULL);
  // The title is loaded directly over the old scene, without the intermediate one.
  co_yield OnChangeSceneCleanUp(false);
  co_yield LoadBuiltIn("Title", false);
  co_yield OnChangedScene();
  co_yield nullptr;
  // Cleared before the callback runs, so the callback may start another load on this controller.
  loading = false;
  if (doneLoadingCallback) doneLoadingCallback();
}

// ---- Prepare

void CGlobalManager::CPrepareScene::load(bool isLogout, std::function<void()> doneLoadingCallback) {
  if (!BeginLoad(Page::Prepare)) return;
  StartOnGlobal(Inner(std::move(doneLoadingCallback)));
  // Records built from the previous rows and accessories must not outlive the way back.
  CDatabase::CDatabase_Unit::ResetUnitDataCache();
  if (CSocketIOManager* chat = CGlobalManager::SocketIO()) chat->Logout();
  // Tested first so that Instance is called only when a chat page exists.
  if (CChatPage::IsInstanceExist()) CChatPage::Instance()->ResetState();
  if (isLogout) StartOnGlobal(Logout(false));
}

void CGlobalManager::CPrepareScene::CleanPopup() {
  // The boxes sit on the overlay, which survives scene loads.
  for (CUI_PackPromoBox* box : engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true))
    if (engine::GameObject* go = box->gameObject()) engine::Object::DestroyImmediate(go);
}

void CGlobalManager::CPrepareScene::CleanIns() {
  CChatPage::Clear();
  CTeamSelectPage::Clear();
}

engine::IEnumerator CGlobalManager::CPrepareScene::Inner(std::function<void()> doneLoadingCallback) {
  co_yield FadeIn(CLoadingScreen::EMode::FULL);
  // Both clean-ups wait for the loading screen, so the boxes and pages go away behind it and
  // before the old scene is told of its unload.
  CleanPopup();
  CleanIns();
  co_yield OnChangeSceneCleanUp(true);
  // Waits for the downloader's caching to end before the "Prepare" scene is loaded.
  if (CDownloadManager* download = CGlobalManager::Download()) co_yield download->WaitForCacheAll();
  co_yield LoadBuiltIn("Prepare", false);
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
  if (doneLoadingCallback) doneLoadingCallback();
}

// ---- Lobby

void CGlobalManager::CLobbyScene::load(bool loadAdditive) {
  if (!BeginLoad(Page::Lobby)) return;
  if (loadAdditive) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    // Holds the id of the loading box shown in place of the full loading screen, or nothing when
    // there is no UI utility. The other branch stores -1, meaning no box was opened.
    param.EnterSceneLoadingBoxId = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  } else {
    param.EnterSceneLoadingBoxId = -1;
  }
  CB_BGMControl::FadeOutCurrentBGM();
  StartOnGlobal(Inner(loadAdditive));
}

engine::IEnumerator CGlobalManager::CLobbyScene::Inner(bool loadAdditive) {
  // Whatever battle led here has ended or was given up: its saved record goes with it.
  if (CBattleScene* battle = CGlobalManager::Battle()) battle->ClearSavedGameState();
  // An additive load skips the fade and the clean-up: the old scene stays loaded, the scheduler's
  // tasks keep running and no unload event is raised.
  if (!loadAdditive) {
    co_yield FadeIn(CLoadingScreen::EMode::FULL);
    co_yield OnChangeSceneCleanUp(true);
  }
  co_yield LoadBuiltIn("Lobby", loadAdditive);
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
  // Whichever road led here (the title's additive load, the opening's or a battle's single one).
  CLog::Info("Lobby: entered");
  ReportLoad("Lobby", "Lobby");
  // The stage's bundle goes only after the lobby is in, and the name is then reset so that a later
  // lobby load does not unload it a second time.
  UnloadStageScene(stageSceneName);
  stageSceneName.reset();
  co_yield UnloadUnusedAssets();
}

void CGlobalManager::CLobbyScene::UnloadStageScene(const std::optional<std::string>& sceneName) {
  if (!sceneName || sceneName->empty()) return;
  const auto& built = CAssetBundleManager::SceneLoaderConcrete::scenesInBuild();
  // Scenes in the build do not come from a bundle, so there is nothing to unload for them.
  if (std::find(built.begin(), built.end(), *sceneName) != built.end()) return;
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (!bundles) return;
  auto data = bundles->AssetBundleIdList ? bundles->AssetBundleIdList->GetAssetBundleName(*sceneName) : nullptr;
  if (!data) return;
  ::AssetBundleManager::Instance().UnloadBundle(data->AssetBundleName, true);
}

// ---- Lottery

void CGlobalManager::CLotteryScene::load() {
  if (!BeginLoad(Page::None)) return;
  CB_BGMControl::FadeOutCurrentBGM();
  StartOnGlobal(Inner());
}

engine::IEnumerator CGlobalManager::CLotteryScene::Inner() {
  // Progress is paused before the first wait and resumed below after every outcome, including one
  // that loads nothing.
  if (CGameProgressManager* progress = CGlobalManager::GameProgress()) progress->SetPause(true);
  co_yield FadeIn(CLoadingScreen::EMode::FULL_IF_TOO_LONG);
  std::string sceneName;
  // Type 0 needs its atlases loaded before the scene, type 1 only picks a scene, and any other
  // value, such as 7, leaves the name empty so that both branches below are skipped.
  if (param.LotteryButtonData.outcomeType == 0) {
    co_yield CObjLoaderProxy::LoadAtlasList(atlasNames, false);
    sceneName = CharScene;
  } else if (param.LotteryButtonData.outcomeType == 1) {
    sceneName = WeaponScene;
  }
  engine::Scene active = engine::SceneManager::GetActiveScene();
  // When the wanted scene is already active it is re-armed in place: no clean-up, no unload event
  // and no bundle load, though the loaded event below is still raised.
  if (!sceneName.empty() && active.name() == sceneName) {
    auto managers = FindInScene<CLotterySceneManager>(active);
    if (!managers.empty()) managers.front()->ReAwake();
  } else if (!sceneName.empty()) {
    co_yield OnChangeSceneCleanUp(true);
    co_yield LoadFromBundle(sceneName);
  }
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
  if (CGameProgressManager* progress = CGlobalManager::GameProgress()) progress->SetPause(false);
  co_yield UnloadUnusedAssets();
}

// ---- Story

void CGlobalManager::CStoryScene::load() {
  if (!BeginLoad(Page::None)) return;
  CB_BGMControl::FadeOutCurrentBGM();
  StartOnGlobal(Inner());
}

engine::IEnumerator CGlobalManager::CStoryScene::Inner() {
  co_yield FadeIn(CLoadingScreen::EMode::FULL_IF_TOO_LONG);
  co_yield OnChangeSceneCleanUp(true);
  engine::Debug::Log("[Story] Story,");
  co_yield LoadFromBundle("Story");
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
  ReportLoad("Story", "Story");
}

// ---- Simple scene

void CGlobalManager::CSimpleScene::load() {
  if (!BeginLoad(Page::None)) return;
  StartOnGlobal(Inner());
}

engine::IEnumerator CGlobalManager::CSimpleScene::Inner() {
  co_yield FadeIn(static_cast<CLoadingScreen::EMode>(param.LoadingScreenMode));
  co_yield OnChangeSceneCleanUp(true);
  // Copied after the clean-up, so a change to param during the load affects neither the scene
  // being loaded nor the name reported.
  std::string sceneName = param.SceneName;
  co_yield LoadFromBundle(sceneName);
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
  ReportLoad(sceneName, "Scene");
}

// ---- Battle result

void CGlobalManager::CBattleResultScene::load() {
  if (!BeginLoad(Page::BattleResult)) return;
  StartOnGlobal(Inner());
}

engine::IEnumerator CGlobalManager::CBattleResultScene::Inner() {
  co_yield FadeIn(CLoadingScreen::EMode::LIGHT);
  co_yield OnChangeSceneCleanUp(true);
  co_yield LoadFromBundle("BattleResultNew");
  co_yield OnChangedScene();
  co_yield nullptr;
  loading = false;
}
