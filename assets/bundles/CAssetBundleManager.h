#pragma once
// The game's entry to asset bundles, a component of the global manager's persistent object: reads
// the map of bundles packaged with the app, asks the content network for the patch version and
// forms the bundles' base address, initialises the loading core and loads the asset-id list and
// the proxy map from the id-list bundle, loads bundles and assets by asset path through the proxy
// map, answers cache and download-size questions, and hands out scene loaders.
//
// The bundle address a patch-version document names replaces the configured one only when it is
// https on one of the configured content domains (the edition's address and the backup-domain
// table); any other is refused and logged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/AssetAssetBundleAsync.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CAssetBundleIdList.h"
#include "assets/bundles/LevelAssetBundleAsync.h"
#include "assets/transfer/CAbMap.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/Time.h"
#include "engine/object/MonoBehaviour.h"

class CObjLoaderProxy;
namespace engine {
class ShaderVariantCollection;
}

class CAssetBundleManager : public engine::MonoBehaviour {
 public:
  using ELoadLevelType = LevelAssetBundleAsync::ELoadLevelType;
  using DataMap = std::unordered_map<std::string, CAssetBundleIdList::AssetBundleData>;

  // The patch-version document.
  struct Patch {
    std::string version;
    std::string bundleUrl;
  };

  // Opens a scene by asset id (a scene built into the app when one has that name, else the
  // scene of the bundle the id list names) or from a named bundle.
  class SceneLoader {
   public:
    virtual ~SceneLoader() = default;
    virtual engine::IEnumerator LoadAsync(std::string bundleName, std::string levelName, ELoadLevelType type) = 0;
    virtual engine::IEnumerator LoadAsync(std::string assetId, ELoadLevelType type) = 0;
  };

  class SceneLoaderConcrete : public SceneLoader {
   public:
    explicit SceneLoaderConcrete(CAssetBundleManager* manager) : Manager(manager) {}
    engine::IEnumerator LoadAsync(std::string bundleName, std::string levelName, ELoadLevelType type) override;
    engine::IEnumerator LoadAsync(std::string assetId, ELoadLevelType type) override;
    // The file names of the scenes built into the app from build index 1 on; worked out once.
    static const std::vector<std::string>& scenesInBuild();
    static void ResetForTests();

    engine::Ref<CAssetBundleManager> Manager;
  };

  // Loads one asset by asset id (or by bundle and asset name) and keeps it, with its bundle's
  // reference, until Dispose. A loader of CAssetPackage receives the package; of another type,
  // the package's object when it is of that type.
  template <class T>
  class ObjectLoader {
   public:
    virtual ~ObjectLoader() = default;
    virtual engine::IEnumerator LoadAsync(std::string bundleName, std::string assetName, bool ignoreCache) = 0;
    virtual engine::IEnumerator LoadAsync(std::string assetId) = 0;
    virtual void UnloadAsset(const std::string&) {}
    virtual void UnloadBundle(const std::string&) {}
    virtual void Dispose() {}
    const std::shared_ptr<T>& LoadedObject() const { return loadedObject_; }

   protected:
    std::shared_ptr<T> loadedObject_;
  };

  template <class T>
  class ObjectLoaderConcrete : public ObjectLoader<T> {
   public:
    explicit ObjectLoaderConcrete(CAssetBundleManager* manager) : Manager(manager) {}

    engine::IEnumerator LoadAsync(std::string assetId) override {
      const double since = engine::Time::realtimeSinceStartup();
      while (!Manager || !Manager->IsInitialized() || !Manager->AssetBundleIdList) {
        if ((Manager && Manager->IsUnavailable()) || GaveUpWaiting(since, assetId)) co_return;
        co_yield nullptr;
      }
      auto record = Manager->AssetBundleIdList->GetAssetBundleName(assetId);
      if (!record) co_return;
      co_yield CB_Coroutine::StartSeamlessCoroutine(LoadAsync(record->AssetBundleName, record->AssetName, false));
    }

    engine::IEnumerator LoadAsync(std::string bundleName, std::string assetName, bool ignoreCache) override {
      const double since = engine::Time::realtimeSinceStartup();
      while (!Manager || !Manager->IsInitialized()) {
        if ((Manager && Manager->IsUnavailable()) || GaveUpWaiting(since, bundleName + "/" + assetName)) co_return;
        co_yield nullptr;
      }
      if (request) {
        CLog::Error("[CAssetBundleManager] loader request repeat !");
        request->Unload();
      }
      AssetBundleManager& core = AssetBundleManager::Instance();
      auto mine = ignoreCache ? core.LoadAssetNoCacheAsync(bundleName, assetName) : core.LoadAssetAsync(bundleName, assetName);
      request = mine;
      co_yield engine::IEnumerator(mine);
      auto asset = mine->template GetAsset<engine::Asset>();
      if (!asset) co_return;
      if constexpr (std::is_same_v<T, CAssetPackage>) {
        this->loadedObject_ = std::make_shared<CAssetPackage>(asset);
      } else if constexpr (std::is_polymorphic_v<T>) {
        this->loadedObject_ = std::dynamic_pointer_cast<T>(asset);
      } else {
        this->loadedObject_ = nullptr;
      }
    }

    void UnloadAsset(const std::string& assetId) override {
      if (!Manager || !Manager->AssetBundleIdList) return;
      if (auto record = Manager->AssetBundleIdList->GetAssetBundleName(assetId)) UnloadBundle(record->AssetBundleName);
    }
    void UnloadBundle(const std::string& bundleName) override { AssetBundleManager::Instance().UnloadBundle(bundleName, true); }
    void Dispose() override {
      if (!request) return;
      request->Unload();
      request = nullptr;
    }

    engine::Ref<CAssetBundleManager> Manager;
    std::shared_ptr<AssetAssetBundleAsync> request;

   private:
    // A load asked before the bundles are ready waits for them, but not for ever: a manager that
    // never starts (no content, a failed boot) must not hang whoever waits for the object.
    static bool GaveUpWaiting(double since, const std::string& what) {
      if (engine::Time::realtimeSinceStartup() - since < kReadyWaitSeconds) return false;
      CLog::Error("[CAssetBundleManager] bundles not ready after " + std::to_string(static_cast<int>(kReadyWaitSeconds)) +
                  " s, " + what + " is not loaded");
      return true;
    }
  };

  // How long an object or level load waits for the bundles to be ready before it gives up.
  static constexpr double kReadyWaitSeconds = 120.0;
  static constexpr const char* FirstAbName = "_assetbundleidlist";
  static constexpr const char* kIdListAsset = "Assets/Tarnwick/_AssetBundleIdList.asset";
  static constexpr const char* kProxyMapAsset = "Assets/Tarnwick/CAbMap.asset";
  static constexpr const char* kPrefsGroup = "CAssetBundleManager";

  // Configured values.
  std::string patchVerionUrl;
  bool UsePublishKitURL = true;
  int32_t MaxLoadingProxyNum = 5;

  std::string url;
  std::string patchVersion;
  bool useSbp = false;
  std::shared_ptr<CAssetBundleIdList> AssetBundleIdList;
  std::shared_ptr<DataMap> AssetBundleDataMap;
  std::shared_ptr<CAbMap> proxyMap;

  engine::IEnumerator LoadLocalMap();
  // With force everything loaded is unloaded and the whole sequence runs again.
  engine::IEnumerator Initialize(bool forceReinitialize);
  engine::IEnumerator GetPatchVersion();

  bool IsInitialized() const { return initialized; }
  // The manifest could not be had: no bundle will come until a new initialisation, so loads that
  // wait for the front end give up at once and callers fall back to the built-in resources.
  bool IsUnavailable() const { return unavailable_; }
  // Tests of code above the bundles that needs an initialised front end without a content
  // network: an empty asset-id list stands in for the one the network would give.
  void SetInitializedForTests(bool value) {
    initialized = value;
    if (value && !AssetBundleIdList) AssetBundleIdList = std::make_shared<CAssetBundleIdList>();
  }
  int64_t PatchVersionNumber() const { return _patchVersionNumber; }
  const std::string& PatchVersionPlatform() const { return _patchVersionPlatform; }
  const std::shared_ptr<CAssetBundleIdList>& GetAssetBundleIdList() const { return AssetBundleIdList; }
  // The record of the id in the id list of the global manager's front end; none when unknown.
  static std::shared_ptr<const CAssetBundleIdList::AssetBundleData> GetAssetBundleDateFromAssetId(const std::string& assetId);
  const std::shared_ptr<DataMap>& GetAssetBundleDataMap(bool rebuild);

  // A bundle packaged with the app (none unless the packaged map lists it), loaded at once.
  std::shared_ptr<engine::AssetBundle> LoadLocalAb(const std::string& bundleName);
  // The first asset whose file name without extension is fileName, when it is a T.
  template <class T>
  static std::shared_ptr<T> LoadAssetFromLocalAb(const std::shared_ptr<engine::AssetBundle>& bundle,
                                                 const std::string& fileName) {
    if (!bundle) return nullptr;
    for (const std::string& name : bundle->GetAllAssetNames())
      if (FileNameWithoutExtension(name) == fileName) return bundle->LoadAsset<T>(name);
    return nullptr;
  }

  std::shared_ptr<engine::AssetBundle> GetCacheAb(const std::string& bundleName, bool tryLoadCacheFile);
  bool IsBundleCached(const std::string& bundleName, bool checkFile);
  std::vector<std::string> GetAllBundles();
  std::unordered_set<std::string> GetAllBundlesExcludeScene();
  int64_t GetBundleDownloadSize(const std::string& bundleName);
  int64_t GetAssetIdDownloadSize(const std::string& assetId);
  bool UnloadAllAssetBundle(bool unloadAllObjects, bool force);

  // Loads through the proxy map: an unmapped path ends without calling back. The bundle keeps
  // the reference taken until UnloadAssetFromAbMap with the same path.
  engine::IEnumerator LoadAbFromAbMap(std::string assetPath, std::function<void(std::shared_ptr<engine::AssetBundle>)> callback);
  engine::IEnumerator LoadAssetFromAbMap(std::string assetPath, std::function<void(std::shared_ptr<engine::Asset>)> callback);
  // Gives back one reference that LoadAssetFromAbMap took for the path; a path with none left (never
  // loaded, or unloaded as often) gives back nothing, so the bundle's other holders keep what they use.
  void UnloadAssetFromAbMap(const std::string& assetPath);
  // The references LoadAssetFromAbMap holds for the path.
  int32_t AbMapReferences(const std::string& assetPath) const {
    auto it = abMapHeld_.find(assetPath);
    return it == abMapHeld_.end() ? 0 : it->second;
  }
  // Loads a proxy's template from the bundle its proxy map names (at most MaxLoadingProxyNum
  // at a time) and hands it, or null, to the proxy's SetPrefab. The bundle keeps the reference
  // until UnloadProxy.
  engine::IEnumerator LoadByProxy(engine::Ref<CObjLoaderProxy> proxy);
  void UnloadProxy(const CObjLoaderProxy& proxy);

  // Compiles the shader variants of the bundle "graphic/_shadervariants" ahead of their first
  // use, every collection in order. The bundle stays loaded.
  static constexpr const char* kShaderVariantsBundle = "graphic/_shadervariants";
  engine::IEnumerator WarmUpShaderVars();
  const std::vector<std::shared_ptr<engine::ShaderVariantCollection>>& ShaderVariants() const { return shaderVariants_; }

  int32_t LoadingProxyNum() const { return _loadingProxyNum; }
  engine::IEnumerator CheckLevelScene(std::string levelId, std::function<void(bool)> callback);

  std::shared_ptr<SceneLoader> GetSceneLoader();
  template <class T>
  std::shared_ptr<ObjectLoader<T>> GetObjectLoader() {
    return std::make_shared<ObjectLoaderConcrete<T>>(this);
  }

  static std::string FileNameWithoutExtension(const std::string& path);
  // Whether an address names https on a configured content domain.
  static bool IsAllowedBundleUrl(const std::string& address);

  // At application quit: drops the pending awaiters and disposes the loading core.
  void OnApplicationQuit();

  // Where the bundle code reports an event to analytics (a failed patch-version request): the
  // analytics service stands above the bundles, so the composition root installs the reporter;
  // without it nothing is reported.
  using EventReporter = std::function<void(const std::string& name, std::map<std::string, std::string> values)>;
  static void SetEventReporter(EventReporter reporter) { eventReporter_ = std::move(reporter); }

 private:
  // After a forced re-initialisation every proxy of the open scenes loads again.
  static void RestartProxies();

  bool initialized = false;
  bool unavailable_ = false;
  int64_t _patchVersionNumber = 0;
  std::string _patchVersionPlatform;
  int32_t _loadingProxyNum = 0;
  // By asset path, the bundle references its loads through the proxy map took and still hold.
  std::unordered_map<std::string, int32_t> abMapHeld_;
  bool stopped_ = false;
  std::shared_ptr<engine::AssetBundle> shaderVariantsBundle_;
  std::vector<std::shared_ptr<engine::ShaderVariantCollection>> shaderVariants_;

  inline static EventReporter eventReporter_;
};
