#include "assets/bundles/CAssetBundleManager.h"

#include <algorithm>
#include <optional>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/loop/Time.h"

namespace {
std::optional<std::vector<std::string>> g_scenesInBuild;
}

CAssetBundleManager::SceneLoader::SceneLoader(CAssetBundleManager* manager) : manager_(manager) {}

engine::IEnumerator CAssetBundleManager::SceneLoader::LoadAsync(std::string sceneName, int32_t mode) {
  while (!manager_ || !manager_->IsInitialized()) co_yield nullptr;
  auto loadMode = mode == 1 ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
  const auto& built = SceneLoaderConcrete::scenesInBuild();
  if (std::find(built.begin(), built.end(), sceneName) != built.end()) {
    co_yield engine::SceneManager::LoadSceneAsync(sceneName, loadMode);
    co_return;
  }
  auto data = manager_->AssetBundleIdList.GetAssetBundleName(sceneName);
  if (!data || data->AssetBundleName.empty()) {
    CLog::Error("assetBundleName is null!");
    co_return;
  }
  // Scenes inside downloaded bundles are registered with the engine under their scene name once
  // their bundle is held.
  float start = engine::Time::realtimeSinceStartup();
  auto op = engine::SceneManager::LoadSceneAsync(sceneName, loadMode);
  if (op) co_yield op;
  CLog::Debug("Finished loading scene " + sceneName + " in " +
              std::to_string(engine::Time::realtimeSinceStartup() - start) + " seconds " +
              data->AssetBundleName + " ; " + data->AssetName);
}

const std::vector<std::string>& CAssetBundleManager::SceneLoaderConcrete::scenesInBuild() {
  if (!g_scenesInBuild) {
    std::vector<std::string> names;
    for (int32_t i = 1; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
      names.push_back(engine::SceneManager::GetSceneNameByBuildIndex(i));
    g_scenesInBuild = std::move(names);
  }
  return *g_scenesInBuild;
}

void CAssetBundleManager::SceneLoaderConcrete::ResetForTests() { g_scenesInBuild.reset(); }

bool CAssetBundleManager::IsBundleCached(const std::string& bundleName, bool) const {
  return CachedBundles.count(bundleName) != 0;
}

std::shared_ptr<CAssetBundleManager::SceneLoader> CAssetBundleManager::GetSceneLoader() {
  return std::make_shared<SceneLoader>(this);
}

namespace {
const engine::ResetRegistry::Registration kReset{"CAssetBundleManager.SceneLoaderConcrete", &CAssetBundleManager::SceneLoaderConcrete::ResetForTests};
}  // namespace
