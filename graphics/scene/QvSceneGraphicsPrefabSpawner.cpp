#include "graphics/scene/QvSceneGraphicsPrefabSpawner.h"

#include <string>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Camera.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CLobbyManager.h"

CLIENT_REGISTER_COMPONENT(QvSceneGraphicsPrefabSpawner);

namespace {
std::string SceneSpawnerVector(engine::Vector3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void QvSceneGraphicsPrefabSpawner::Awake() {
  if (CLobbyManager::IsInstanceExist()) return;
  for (const auto& ref : spawnList) {
    if (ref.empty()) continue;
    // A missing template places nothing (the loader logs it).
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ref.id)) tpl->Instantiate(nullptr);
  }
}

void QvSceneGraphicsPrefabSpawner::Start() {
  if (CLobbyManager::IsInstanceExist()) return;
  CB_CameraPerSceneSetting* setting = CB_CameraPerSceneSetting::Instance();
  if (!setting) {
    engine::Debug::Log(gameObject()->name() + ": the scene has no battle camera setting");
  } else {
    engine::Debug::Log(gameObject()->name() + ": battle camera setting at " + SceneSpawnerVector(setting->CameraPosition) +
                       ", turned " + SceneSpawnerVector(setting->CameraRotation));
    if (CB_Camera* camera = CB_Camera::Instance()) {
      camera->transform()->localPosition(setting->CameraPosition);
      if (engine::Transform* offset = camera->m_offsetTransfrom.Get()) offset->localEulerAngles(setting->CameraRotation);
    }
  }
  engine::Object::Destroy(this);
}
