#include "graphics/scene/QvPerSceneSettingManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"

CLIENT_REGISTER_COMPONENT(QvPerSceneSettingManager);

namespace {

engine::Ref<QvPerSceneSettingManager> g_instance;
const engine::ResetRegistry::Registration kReset_QvPerSceneSettingManager{"QvPerSceneSettingManager",
                                                 [] { g_instance = engine::Ref<QvPerSceneSettingManager>(); }};

}  // namespace

QvPerSceneSettingManager* QvPerSceneSettingManager::Instance() { return g_instance.Get(); }

void QvPerSceneSettingManager::Awake() {
  if (!g_instance) g_instance = engine::Ref<QvPerSceneSettingManager>(this);
}

void QvPerSceneSettingManager::OnDestroy() {
  if (g_instance.Get() == this) g_instance = engine::Ref<QvPerSceneSettingManager>();
}
