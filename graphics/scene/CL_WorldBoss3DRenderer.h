#pragma once
// The wanted boss in 3D beside the lobby: the page names the boss model, its environment and its
// camera rig; while enabled the view places each one anew whenever its id changes (the boss
// scaled by the rig's scale), draws the scene with the environment's graphics and no fade-out,
// and gives the scene its own graphics back when it goes. The content lives at the scene root,
// 40 units to the left of the lobby's.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

class CL_WorldBoss3DRenderer : public engine::MonoBehaviour {
 public:
  static constexpr float kMovableRootX = -40.0f;

  std::string bossUnitVisualID, enviVisualPrefabID, cameraPrefabID;
  engine::Ref<engine::Transform> bossSpawnTransform, enviSpawnTransform, cameraSpawnTransform;
  engine::Ref<engine::Transform> movableParentTransform;
  // The ids last placed; kept over a disable, so coming back with the same ids loads nothing.
  std::string bossUnitVisualIDCache, enviVisualPrefabIDCache, cameraPrefabIDCache;
  bool originalUseAABBFadeout = true;
  std::shared_ptr<QvPerSceneSettingScriptableObject> lastestPerSceneSettingOverride;
  engine::Coroutine coro;

  // One pass of the view's update, to its end.
  engine::IEnumerator PrewarmOnce();
  // Replaces the children of the parent with an instance of the asset (nothing when the asset
  // names nothing), on the parent's layer.
  static engine::IEnumerator SpawnGOAndWait(std::string spawnID, engine::Ref<engine::Transform> spawnParent);

  static constexpr auto Fields() {
    using R = CL_WorldBoss3DRenderer;
    return record::FieldList{CLIENT_FIELD(R, bossUnitVisualID),      CLIENT_FIELD(R, enviVisualPrefabID),
                             CLIENT_FIELD(R, cameraPrefabID),        CLIENT_FIELD(R, bossSpawnTransform),
                             CLIENT_FIELD(R, enviSpawnTransform),    CLIENT_FIELD(R, cameraSpawnTransform),
                             CLIENT_FIELD(R, movableParentTransform)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::IEnumerator work();
  engine::IEnumerator RepeatWork();
  void ReEnableMovableRoot();
  // The scene's setting manager; logs once while there is none.
  QvPerSceneSettingManager* SceneManager();
  bool loggedNoManager_ = false;
};
