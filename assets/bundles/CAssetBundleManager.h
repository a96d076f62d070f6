#pragma once
// The bundle manager of the game: its id list, its set-up state and the scene loader that takes a
// built-in scene by name or a scene from the bundle that holds it.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/bundles/CAssetBundleIdList.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/base/Ref.h"

class CAssetBundleManager : public engine::MonoBehaviour {
 public:
  class SceneLoader {
   public:
    explicit SceneLoader(CAssetBundleManager* manager);
    virtual ~SceneLoader() = default;
    // mode: 0 single, 1 additive. Waits until the bundle manager is initialised, then loads.
    engine::IEnumerator LoadAsync(std::string sceneName, int32_t mode);

   private:
    engine::Ref<CAssetBundleManager> manager_;
  };

  class SceneLoaderConcrete {
   public:
    // The names of the scenes built into the application from build index 1 on; worked out once.
    static const std::vector<std::string>& scenesInBuild();
    static void ResetForTests();
  };

  CAssetBundleIdList AssetBundleIdList;

  bool IsInitialized() const { return initialized_; }
  void Initialize() { initialized_ = true; }
  // Whether the bundle's current version is in the bundle cache.
  bool IsBundleCached(const std::string& bundleName, bool checkFile) const;
  std::unordered_set<std::string> CachedBundles;

  std::shared_ptr<SceneLoader> GetSceneLoader();

 private:
  bool initialized_ = false;
};
