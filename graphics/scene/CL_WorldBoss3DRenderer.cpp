/*
 * Keeps a boss, its environment and its camera rig placed under three anchors for as long as the
 * view is enabled. OnEnable starts RepeatWork, which runs one work pass after another; a pass
 * compares each wanted id with the cached one and lets SpawnGOAndWait refill the slots that
 * changed. The environment also supplies the scene setting that is put on the shared
 * QvPerSceneSettingManager, and OnDisable takes that override off again and restores the fade-out
 * flag saved in OnEnable.
 */
#include "graphics/scene/CL_WorldBoss3DRenderer.h"

#include <vector>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/CL_WorldBossCameraPrefab.h"
#include "graphics/scene/CL_WorldBossEnviPrefab.h"
#include "graphics/scene/Qv_TransformChildRecursiveExtension.h"

CLIENT_REGISTER_COMPONENT(CL_WorldBoss3DRenderer);
// Content templates name their components by type, so the environment's component has to be
// registered before one can be instantiated.
CLIENT_REGISTER_COMPONENT(CL_WorldBossEnviPrefab);

QvPerSceneSettingManager* CL_WorldBoss3DRenderer::SceneManager() {
  QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance();
  if (!manager && !loggedNoManager_)
    engine::Debug::LogWarning("CL_WorldBoss3DRenderer: no per-scene setting manager, scene graphics left as they are");
  // Cleared again once a manager is found, so losing the manager later is reported once more.
  loggedNoManager_ = manager == nullptr;
  return manager;
}

void CL_WorldBoss3DRenderer::ReEnableMovableRoot() {
  if (engine::Transform* root = movableParentTransform.Get()) {
    // Only the first call finds a parent; after that the root stays where it is. SetParent keeps
    // the local values, so the pose under the page has to be reset by hand.
    if (root->parent()) {
      root->SetParent(nullptr, false);
      root->localPosition(engine::Vector3::zero());
      root->localRotation(engine::Quaternion::identity());
      root->localScale(engine::Vector3::one());
      root->localPosition({kMovableRootX, 0.0f, 0.0f});
    }
    root->gameObject()->SetActive(true);
  }
  // OnDisable took the override off the manager. When the view returns with unchanged ids no
  // environment is loaded to set it, so the remembered one is put back here.
  if (lastestPerSceneSettingOverride)
    if (QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance())
      manager->overrideSceneSetting = lastestPerSceneSettingOverride;
}

// Both parameters are taken by value because the coroutine's frame outlives the call; references
// could dangle after the first wait.
engine::IEnumerator CL_WorldBoss3DRenderer::SpawnGOAndWait(std::string spawnID,
                                                           engine::Ref<engine::Transform> spawnParent) {
  if (!spawnParent) co_return;
  Qv_TransformChildRecursiveExtension::DetachAndDestroyChildren(spawnParent.Get());
  // Shared between this frame and the callback, so the callback has a valid place to write to
  // whenever it runs.
  auto instance = std::make_shared<engine::Ref<engine::GameObject>>();
  auto onLoaded = [instance, spawnID](std::shared_ptr<engine::ObjectTemplate> loaded) {
    if (loaded)
      *instance = engine::Ref<engine::GameObject>(loaded->Instantiate(nullptr));
    else
      engine::Debug::LogError("CL_WorldBoss3DRenderer: " + spawnID + " names no model");
  };
  CPerSceneCacheQueueHelper<engine::ObjectTemplate> request(spawnID, onLoaded);
  request.Load();
  while (!request.IsLoadEnded()) co_yield nullptr;
  engine::GameObject* go = instance->Get();
  if (!go) co_return;
  if (!spawnParent) {  // the view went while the model loaded
    engine::Object::Destroy(go);
    co_return;
  }
  engine::Transform* t = go->transform();
  t->SetParent(spawnParent.Get(), false);
  t->localPosition(engine::Vector3::zero());
  t->localRotation(engine::Quaternion::identity());
  t->localScale(engine::Vector3::one());
  // The layer is passed to the whole instance, as children do not inherit it from their parent.
  const int32_t layer = spawnParent->gameObject()->layer();
  Qv_TransformChildRecursiveExtension::RunOnChildrenRecursive(go, [layer](engine::GameObject* o) { o->layer(layer); });
}

engine::IEnumerator CL_WorldBoss3DRenderer::work() {
  if (QvPerSceneSettingManager* manager = SceneManager()) {
    // Repeated in every pass. The setting of a newly loaded environment is assigned further down,
    // so the apply call first meets it in the next pass.
    manager->shouldEnableSceneFadeout = false;
    manager->ApplyPerSceneSettingToScene();
  }
  ReEnableMovableRoot();

  // The environment first: it brings the scene graphics the rest is drawn with. Each slot stands
  // alone: an unchanged environment does not hold back a new camera rig or a new boss.
  if (lastestPerSceneSettingOverride)
    if (QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance())
      manager->overrideSceneSetting = lastestPerSceneSettingOverride;
  if (!enviVisualPrefabID.empty() && enviVisualPrefabID != enviVisualPrefabIDCache) {
    // Stored before the load, so an id that names nothing is tried once and not in every pass.
    enviVisualPrefabIDCache = enviVisualPrefabID;
    auto spawn = SpawnGOAndWait(enviVisualPrefabID, enviSpawnTransform);
    co_yield std::move(spawn);
    engine::Transform* anchor = enviSpawnTransform.Get();
    CL_WorldBossEnviPrefab* envi = anchor ? anchor->gameObject()->GetComponentInChildren<CL_WorldBossEnviPrefab>() : nullptr;
    if (envi) {
      lastestPerSceneSettingOverride = envi->sceneSetting;
      if (QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance())
        manager->overrideSceneSetting = envi->sceneSetting;
    }
  }

  // Each slot stands alone: an unchanged camera rig does not hold back a new boss.
  if (!cameraPrefabID.empty() && cameraPrefabID != cameraPrefabIDCache) {
    cameraPrefabIDCache = cameraPrefabID;
    auto spawn = SpawnGOAndWait(cameraPrefabID, cameraSpawnTransform);
    co_yield std::move(spawn);
  }

  // An empty id leaves the present boss standing. Returning here is fine only because the boss is
  // the last slot.
  if (bossUnitVisualID.empty() || bossUnitVisualID == bossUnitVisualIDCache) co_return;
  bossUnitVisualIDCache = bossUnitVisualID;
  {
    auto spawn = SpawnGOAndWait(bossUnitVisualID, bossSpawnTransform);
    co_yield std::move(spawn);
  }
  engine::Transform* camAnchor = cameraSpawnTransform.Get();
  engine::Transform* bossAnchor = bossSpawnTransform.Get();
  CL_WorldBossCameraPrefab* rig =
      camAnchor ? camAnchor->gameObject()->GetComponentInChildren<CL_WorldBossCameraPrefab>() : nullptr;
  // Looked up after the waits, when the camera slot has already been handled. A boss that failed
  // to load leaves no child to scale.
  if (rig && bossAnchor && bossAnchor->childCount() > 0) {
    const float s = rig->TargetUnitPrefabScale();
    bossAnchor->GetChild(0)->localScale({s, s, s});
  }
}

engine::IEnumerator CL_WorldBoss3DRenderer::PrewarmOnce() {
  auto pass = work();
  co_yield std::move(pass);
}

engine::IEnumerator CL_WorldBoss3DRenderer::RepeatWork() {
  while (true) {
    auto pass = work();
    co_yield std::move(pass);
    // A pass with unchanged ids has no wait of its own, so this yield is what hands the frame
    // back.
    co_yield nullptr;
  }
}

void CL_WorldBoss3DRenderer::OnEnable() {
  // Must be read before the first pass, which turns the flag off.
  if (QvPerSceneSettingManager* manager = SceneManager()) originalUseAABBFadeout = manager->shouldEnableSceneFadeout;
  ReEnableMovableRoot();
  coro = StartCoroutine(RepeatWork());
}

void CL_WorldBoss3DRenderer::OnDisable() {
  if (QvPerSceneSettingManager* manager = QvPerSceneSettingManager::Instance()) {
    // The override goes first, so that the apply call below works with the scene's own setting.
    manager->overrideSceneSetting = nullptr;
    manager->shouldEnableSceneFadeout = originalUseAABBFadeout;
    manager->ApplyPerSceneSettingToScene();
  }
  if (coro) StopCoroutine(coro);
  coro = engine::Coroutine();
  // The root was detached from the view and no longer follows its active state; for the same
  // reason OnDestroy destroys it explicitly.
  if (engine::Transform* root = movableParentTransform.Get()) root->gameObject()->SetActive(false);
}

void CL_WorldBoss3DRenderer::OnDestroy() {
  if (engine::Transform* root = movableParentTransform.Get()) engine::Object::Destroy(root->gameObject());
}
