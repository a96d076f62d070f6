/*
 * Carries the story scene from its start to its exit through coroutines and one callback. StartUp
 * copies the scene's parameters into members, caches the story's assets, finds or makes a player
 * and starts it; the player's finish event then leads through StoryPrefab_OnFinish to SaveItem.
 * SaveItem is static and runs on the global manager, so it needs nothing from this component and
 * can continue after the scene has gone.
 */
#include "story/player/CStorySceneManager.h"

#include <unordered_set>
#include <vector>

#include "assets/CAssetLoader.h"
#include "data/CAssetDependencyUtility.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/CLoadingScreen.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CB_StoryData.h"
#include "ui/LobbyLoginEventFlag.h"

CLIENT_REGISTER_COMPONENT(CStorySceneManager);

void CStorySceneManager::Start() { StartCoroutine(StartUp()); }

engine::IEnumerator CStorySceneManager::StartUp() {
  while (!CGlobalManager::IsInstanceExist()) co_yield nullptr;
  CGlobalManager::CStoryScene* scene = CGlobalManager::Story();
  storyId_ = scene ? scene->param.StoryID : std::string();
  chapterStageId_ = scene ? scene->param.ChapterStageID : std::string();
  Debug = scene && scene->param.Debug;
  std::shared_ptr<CB_StoryData> story = CDatabase::Story().GetData(storyId_);
  if (!story) {
    // Nothing to play: nothing is saved, and the progress check takes the player back.
    engine::Debug::LogError("story not found: " + storyId_);
    if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SaveItem(std::string(), false));
    co_return;
  }
  // Collected in a set, so an asset used by several parts of the story is requested once.
  std::unordered_set<std::string> ids;
  CAssetDependencyUtility::GetAllAssetIds(*story, EDependencyMode::FULL, ids);
  std::vector<std::string> list(ids.begin(), ids.end());
  co_yield CAssetLoader::LoadAssetsOnCache(list, 64);
  std::string said = "Loading Dependency " + std::to_string(list.size()) + "\n";
  for (const auto& id : list) said += id + "\n";
  engine::Debug::Log(said);

  // A player already placed in the scene wins; the template is copied only when there is none.
  QvStory_PrefabMasterController* player = editorOnlyStoryPrefabInScene.Get();
  if (!player && storyPrefabInProject) {
    player = engine::Object::Instantiate(storyPrefabInProject.Get(), storyPrefabInProject->transform()->parent());
    if (player) player->gameObject()->SetActive(true);
  }
  if (!player) {
    engine::Debug::LogError("[Story] the story scene has no story player");
    co_return;
  }
  player_ = engine::Ref<QvStory_PrefabMasterController>(player);
  player->Init(story, false);
  if (!story->m_shouldSkipBlackFadeInOut)
    if (CLoadingScreen* loading = CGlobalManager::Loading()) co_yield loading->FadeOut();
  // The fade-out suspends this coroutine and the player may be destroyed meanwhile, so the
  // reference is tested before the raw pointer is used again.
  if (!player_) co_return;
  // The handler holds a checked reference instead of this, since the event may outlive the
  // component. It is added before StartNow so that even a story that ends at once is noticed.
  engine::Ref<CStorySceneManager> self(this);
  player->OnAllStoryFullyFinish.Add([self] {
    if (CStorySceneManager* m = self.Get()) m->StoryPrefab_OnFinish();
  });
  player->StartNow(Debug);
}

void CStorySceneManager::StoryPrefab_OnFinish() {
  if (Debug) {
    if (CGlobalManager::CStoryScene* scene = CGlobalManager::Story()) scene->load();
    return;
  }
  // The chapter stage's id takes precedence; the story's own id is used only when the stage id is
  // empty.
  const std::string flag = !chapterStageId_.empty() ? chapterStageId_ : storyId_;
  // Stays false when there is no player info, so the flag is then saved rather than skipped.
  bool owned = false;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    owned = info->Inventory()->ItemExist(flag, CPlayerInfo::CInventory::EItemType::flag, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(SaveItem(flag, !owned));
}

// The flag id is taken by value because the coroutine outlives the caller's string.
engine::IEnumerator CStorySceneManager::SaveItem(std::string flagId, bool shouldSave) {
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (shouldSave && progress) co_yield progress->SetFlag(flagId, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
  LobbyLoginEventFlag::ShouldShow = false;
  // Fetched again because the manager may have gone while SetFlag was awaited.
  progress = CGlobalManager::GameProgress();
  // Captures nothing, so the progress check can keep it for as long as it likes.
  auto toLobby = [] {
    LobbyLoginEventFlag::ShouldShow = true;
    if (CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby()) lobby->load(false);
  };
  if (!progress) {
    toLobby();
    co_return;
  }
  co_yield progress->CheckFlag(toLobby, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
}
