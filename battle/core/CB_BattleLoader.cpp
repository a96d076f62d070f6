#include "battle/core/CB_BattleLoader.h"

#include "assets/bundles/CAssetBundleManager.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_ObjectPool.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/base/CLog.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"

CLIENT_REGISTER_COMPONENT(CB_BattleLoader);
CLIENT_REGISTER_COMPONENT(CB_BattleSystem);

void CB_BattleSystem::Awake() {
  engine::GameObject* go = gameObject();
  if (!go) return;
  if (!go->GetComponent<CB_Manager>()) go->AddComponent<CB_Manager>();
  // The battle's object pool lives beside the manager: the pre-load fills it, and the previews,
  // floating numbers and effects take their objects from it from the first frame on.
  if (!go->GetComponent<CB_ObjectPool>()) go->AddComponent<CB_ObjectPool>();
}

void CB_BattleLoader::Start() { StartCoroutine(Load()); }

void CB_BattleLoader::GiveUp(const std::string& why) {
  CLog::Error("Battle: " + why + "; back to the lobby", "CB_BattleLoader");
  if (CGlobalManager::IsInstanceExist())
    if (auto* lobby = CGlobalManager::Lobby()) lobby->load(false);
}

engine::IEnumerator CB_BattleLoader::Load() {
  lastLoadStarted_ = false;
  for (int32_t frame = 0; !CGlobalManager::IsInstanceExist(); ++frame) {
    if (frame >= kWaitFrames) {
      CLog::Error("Battle: no global manager came up", "CB_BattleLoader");
      co_return;
    }
    co_yield nullptr;
  }
  CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
  if (!battle) co_return;
  if (!CB_Manager::IsInstanceExist()) co_yield battle->GenerateSystem();
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) {
    GiveUp("the battle system " + battle->BattleSystemLoadId + " made no battle manager");
    co_return;
  }
  battle->BattleSystem = manager;
  CGlobalManager::Instance()->page = CGlobalManager::Page::Battle;

  // The level's field: a scene of its own from the battle scenes' bundle, opened beside this one.
  auto param = battle->BattleParam;
  auto level = CDatabase::Level().GetData(param->levelId);
  const std::string field = level ? std::string(level->m_sceneName.view()) : std::string();
  if (!field.empty() && !engine::SceneManager::GetSceneByName(field).isLoaded()) {
    if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager())
      co_yield bundles->GetSceneLoader()->LoadAsync(field, CAssetBundleManager::ELoadLevelType::ADDITIVE);
    if (!engine::SceneManager::GetSceneByName(field).isLoaded())
      CLog::Warn("Battle: the field scene " + field + " did not open; the battle is fought on an open field",
                 "CB_BattleLoader");
  }

  CLog::Info("Battle: setting up stage " + param->chapterStageId + " (level " + param->levelId + ")" +
                 (param->resume ? ", resumed" : ""),
             "CB_BattleLoader");
  manager->StartCoroutine(manager->Setup(param));
  for (int32_t frame = 0; !manager->setupEnded() && !manager->setupFailed(); ++frame) {
    if (frame >= kWaitFrames) {
      GiveUp("the set-up of level " + param->levelId + " did not end");
      co_return;
    }
    co_yield nullptr;
    manager = CB_Manager::Instance();
    if (!manager) co_return;
  }
  if (manager->setupFailed()) co_return;  // the set-up has shown its box and left for the lobby
  lastLoadStarted_ = true;
  // The set-up has faded the loading screen out (unless the level keeps it for its own opening).
  CLog::Info("Battle: started, stage " + param->chapterStageId, "CB_BattleLoader");
  if (engine::GameObject* go = gameObject()) engine::Object::Destroy(go);
}
