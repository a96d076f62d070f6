#include "assets/loading/QvLobbyAssetBundleUpdatablePrefabSpawner.h"

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "core/device/CPlayerSetting.h"

void QvLobbyAssetBundleUpdatablePrefabSpawner::Awake() {
  const std::string serverId = CPlayerSetting::LastServerId();
  if (serverId.empty())
    LoadTemplate(kCommonId, false);
  else
    LoadTemplate(kServerIdPrefix + serverId, true);
}

void QvLobbyAssetBundleUpdatablePrefabSpawner::LoadTemplate(const std::string& id, bool fallBackToCommon) {
  // The load may end after this component is gone (its scene unloaded): then nothing is made.
  engine::Ref<QvLobbyAssetBundleUpdatablePrefabSpawner> self(this);
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> loader(
      id, [self, fallBackToCommon](std::shared_ptr<engine::ObjectTemplate> tpl) {
        QvLobbyAssetBundleUpdatablePrefabSpawner* spawner = self.Get();
        if (!spawner) return;
        if (tpl)
          spawner->Spawn(tpl);
        else if (fallBackToCommon)
          spawner->LoadTemplate(kCommonId, false);
      });
  loader.Load();
}

void QvLobbyAssetBundleUpdatablePrefabSpawner::Spawn(const std::shared_ptr<engine::ObjectTemplate>& tpl) {
  engine::GameObject* made = tpl->Instantiate(nullptr);
  // A plain object of the spawner's scene (the lobby may be loaded beside another active scene),
  // which goes with it.
  if (made && made->scene() != gameObject()->scene()) engine::SceneManager::MoveGameObjectToScene(made, gameObject()->scene());
}

CLIENT_REGISTER_COMPONENT(QvLobbyAssetBundleUpdatablePrefabSpawner);
