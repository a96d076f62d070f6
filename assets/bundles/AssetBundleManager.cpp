#include "assets/bundles/AssetBundleManager.h"

#include "engine/base/ResetRegistry.h"

AssetBundleManager& AssetBundleManager::Instance() {
  static AssetBundleManager instance;
  return instance;
}

void AssetBundleManager::UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects) {
  LoadedBundles.erase(bundleName);
  UnloadLog.emplace_back(bundleName, unloadAllLoadedObjects);
}

namespace {
const engine::ResetRegistry::Registration kReset{"AssetBundleManager", [] { AssetBundleManager::Instance() = AssetBundleManager(); }};
}  // namespace
