/*
 * Copies the listed templates in Awake and poses the current battle view's camera in Start. The
 * two callbacks share nothing but the lobby check, which each asks afresh before any work.
 */
#include "graphics/scene/QvSceneGraphicsPrefabSpawner.h"

#include <string>

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/scene/IQvBattleView.h"

CLIENT_REGISTER_COMPONENT(QvSceneGraphicsPrefabSpawner);

namespace {
std::string SceneSpawnerVector(engine::Vector3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void QvSceneGraphicsPrefabSpawner::Awake() {
  if (LobbyStands()) return;
  for (const auto& ref : spawnList) {
    if (ref.empty()) continue;
    // A missing template places nothing (the loader logs it).
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ref.id)) tpl->Instantiate(nullptr);
  }
}

void QvSceneGraphicsPrefabSpawner::Start() {
  if (LobbyStands()) return;
  IQvBattleView* battle = IQvBattleView::Current();
  // No battle view and a view without a setting both end as an empty optional, so battle is
  // non-null wherever setting holds a value.
  const auto setting = battle ? battle->SceneCameraPlacement() : std::nullopt;
  if (!setting) {
    engine::Debug::Log(gameObject()->name() + ": the scene has no battle camera setting");
  } else {
    engine::Debug::Log(gameObject()->name() + ": battle camera setting at " + SceneSpawnerVector(setting->position) +
                       ", turned " + SceneSpawnerVector(setting->rotation));
    if (const auto camera = battle->Camera()) {
      camera->rig->localPosition(setting->position);
      // The position goes on the rig and the rotation on its offset, so the rig's own rotation
      // stays as it was.
      if (engine::Transform* offset = camera->offset) offset->localEulerAngles(setting->rotation);
    }
  }
  // Passing this removes the component alone and keeps its object; it happens with or without a
  // setting.
  engine::Object::Destroy(this);
}
