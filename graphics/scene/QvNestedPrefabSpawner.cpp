#include "graphics/scene/QvNestedPrefabSpawner.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvNestedPrefabSpawner);

namespace {
// Templates nested in templates nest this deep at most: one that (through others) holds itself
// would otherwise copy itself without end.
constexpr int32_t kNestedPrefabMaxDepth = 16;
int32_t g_nestedPrefabDepth = 0;
}  // namespace

void QvNestedPrefabSpawner::Awake() {
  if (g_nestedPrefabDepth >= kNestedPrefabMaxDepth) {
    engine::Debug::LogError(gameObject()->name() + ": templates nested too deep (a template holds itself?)");
    return;
  }
  ++g_nestedPrefabDepth;
  for (const auto& ref : allNestedPrefabsToSpawn) {
    if (ref.empty()) continue;
    // A missing template places nothing (the loader logs it).
    if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ref.id)) tpl->Instantiate(transform());
  }
  --g_nestedPrefabDepth;
}
